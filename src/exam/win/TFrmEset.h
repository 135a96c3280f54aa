#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace bank {
class TDM1;
}

namespace exam {

// The exam settings: the keep threshold (never above the paper total) and the exam's duration in minutes, with
// their defaults. Leaving the window always saves.
class TFrmEset : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrmEset)

public:
    explicit TFrmEset(bank::TDM1 &dm, QWidget *parent = nullptr);

    void FormShow();
    void suiNumberEdit1Change();
    void suiCheckBox1Click();
    void suiButton1Click(); // 默认
    void suiButton2Click(); // 关闭: saves and leaves

    QLineEdit *suiNumberEdit1; // keep threshold
    QLineEdit *suiNumberEdit2; // duration in minutes
    QCheckBox *suiCheckBox1;
    QCheckBox *suiCheckBox2;
    QPushButton *suiButton1;
    QPushButton *suiButton2;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    bank::TDM1 &m_dm;
    int m_total = 0;
    bool m_checking = false;
    bool m_saved = false;
};

} // namespace exam
