#pragma once

#include "study/Readiness.h"

#include <QDialog>

#include <vector>

class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace bank {
class TDM1;
}

namespace tools {

// "学习计划": the daily plan (answers or minutes a day) and the examination day with the days left until it.
// It opens for viewing; "设定" opens the date and the plan kind for editing and turns into "保存", which writes
// the plan. Closing writes nothing. Under the plan, "本周重点复习" lists the ten points least ready for the exam
// day, key points first; each opens practice by point.
class TFrmplan : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrmplan)

public:
    explicit TFrmplan(bank::TDM1 &dm, QWidget *parent = nullptr);

    QLabel *Image1;
    QLabel *epLabel1;
    QLabel *Label1;
    QLabel *epLabel2;
    QLabel *Label2;
    QDateEdit *DateEdit1;
    QGroupBox *SeSkinRadioGroup1;
    QRadioButton *planByAnswers;
    QRadioButton *planByMinutes;
    QLineEdit *suiNumberEdit1;
    QLineEdit *suiNumberEdit2;
    QPushButton *SpeedButton1;
    QPushButton *SpeedButton2;
    QListWidget *m_focusList;
    QPushButton *m_btnFocusPractice;

    // The week's points as listed, for the list's rows.
    const std::vector<study::FocusPoint> &focusPoints() const { return m_focus; }

    // The examination day as the date edit holds it: ISO text, empty while no day is set.
    QString examDateText() const;
    void setExamDateText(const QString &text);

public slots:
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void SpeedButton1Click();
    void SeSkinRadioGroup1Click();
    void FormCloseQuery();
    void showCountdown(bool numberOnly);
    int selectedKind() const;
    void showFocusPoints();
    void practiseFocusPoint();

    bank::TDM1 &m_dm;
    QButtonGroup *m_kinds;
    std::vector<study::FocusPoint> m_focus;
};

} // namespace tools
