#pragma once

#include "ui/WindowOpeners.h"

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
// subject in use, in the layout its opener asks for: the music with the answer times, or the answer times alone.
class TFrmConfig : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrmConfig)

public:
    TFrmConfig(bank::TDM1 &dm, ui::SettingsLayout layout, QWidget *parent = nullptr);

    QLabel *Label1;
    OnOffSwitch *RxSwitch1;
    QLabel *Label5;
    QComboBox *FlatComboBox1;
    QLabel *Label4;
    QScrollArea *ScrollBox1;
    QPushButton *epFocusButton3;

    ui::SettingsLayout layout() const { return m_layout; }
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
    ui::SettingsLayout m_layout;
    int m_rowCount = 0;
    bool m_closing = false;
};

} // namespace tools
