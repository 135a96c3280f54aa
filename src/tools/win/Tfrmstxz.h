#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace bank {
class TDM1;
}

namespace tools {

// "题库升级": chooses an upgrade file and applies it to the bank (ApplyUpgrade), as often as the candidate likes
// in one opening. The path may be typed or chosen with the folder button.
class Tfrmstxz : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Tfrmstxz)

public:
    explicit Tfrmstxz(bank::TDM1 &dm, QWidget *parent = nullptr);

    // The open dialog's filter: upgrade files are databases.
    static QString fileFilter();

    QLabel *Label1;
    QGroupBox *RadioGroup1;
    QRadioButton *localUpgrade; // the group's single item, "本地升级"
    QLineEdit *Edit1;
    QToolButton *SpeedButton1;
    QPushButton *epFocusButton1;
    QPushButton *epFocusButton3;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void RadioGroup1Click();
    void SpeedButton1Click();
    void epFocusButton1Click();

    bank::TDM1 &m_dm;
};

} // namespace tools
