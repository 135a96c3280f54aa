#pragma once

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;

namespace bank {
class TDM1;
}

namespace tools {

class OnOffSwitch;

// "系统设置": the background music (switch and melody list) and the answer time of each question type of the
// subject in use. ConfigLayout, set by the opener, chooses the layout: 0 shows the music, 1 the answer times.
class TFrmConfig : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrmConfig)

public:
    explicit TFrmConfig(bank::TDM1 &dm, QWidget *parent = nullptr);

    QLabel *Label1;
    OnOffSwitch *RxSwitch1;
    QLabel *Label5;
    QComboBox *FlatComboBox1;
    QLabel *Label4;
    QScrollArea *ScrollBox1;
    QPushButton *epFocusButton3;

    // The answer-time edits, "Currencyedit1" .. in the order of the type rows.
    QList<QDoubleSpinBox *> answerTimeEdits() const;

public slots:
    void done(int result) override;

private:
    void FormShow();
    void RxSwitch1On();
    void RxSwitch1Off();
    void FlatComboBox1Change();
    void FormCloseQuery();
    void useAnswerTimeLayout();

    bank::TDM1 &m_dm;
    QFrame *m_musicFrame;
    QFrame *m_timeFrame;
    int m_layout = 0;
    int m_rowCount = 0;
    bool m_closing = false;
};

} // namespace tools
