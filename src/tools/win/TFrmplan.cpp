/*
 * Shows the study plan: the saved plan sets up a countdown to the exam day, a choice of plan kind
 * with one number edit for each kind, and under it a list of points to review. The controls open
 * disabled; SpeedButton1 toggles between an edit state ("设定" becomes "保存") and saving through
 * SaveStudyPlan, after which the countdown and the list are rebuilt. The exam day is held only in
 * DateEdit1, where kNoDate stands for no day, and examDateText and setExamDateText convert between
 * that and ISO text. The list rows and m_focus stay in step by index, which practiseFocusPoint
 * relies on.
 */
#include "tools/win/TFrmplan.h"

#include "bank/domain/ProgramValues.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Clock.h"
#include "platform/shell/WaitCursor.h"
#include "tools/Countdown.h"
#include "tools/StudyPlan.h"
#include "tools/win/ToolStyle.h"
#include "ui/Pictures.h"
#include "ui/Style.h"
#include "ui/TFrmDlg.h"
#include "ui/WindowOpeners.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tools {

namespace {

// The date edit's lowest date stands for "no day set" and shows as an empty field.
const QDate kNoDate(2000, 1, 1);

// The validator allows 0..999 and at most three digits; an emptied edit is saved as 0, since toInt
// of empty text gives 0.
QLineEdit *numberEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setValidator(new QIntValidator(0, 999, edit));
    edit->setMaxLength(3);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

} // namespace

TFrmplan::TFrmplan(bank::TDM1 &dm, QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_dm(dm)
{
    setObjectName(QStringLiteral("Frmplan"));
    setWindowTitle(QStringLiteral("学习计划"));
    setFixedSize(460, 560);
    // A narrow gap after the radio mark, so the long item texts with their room for the edits fit the group.
    setStyleSheet(style::controlsSheet() + QStringLiteral("QRadioButton { spacing: 3px; }"));

    Image1 = style::picture(QStringLiteral("Image1"), QStringLiteral("plan_back.bmp"), this);
    Image1->setGeometry(0, 0, 460, 250);

    epLabel1 = style::raisedLabel(QStringLiteral("epLabel1"), QStringLiteral("距离考试还有"), 19, this);
    epLabel1->setGeometry(40, 34, 130, 26);
    Label1 = style::label(QStringLiteral("Label1"), QString(), this);
    Label1->setGeometry(169, 16, 85, 61);
    Label1->setAlignment(Qt::AlignCenter);
    QFont number;
    number.setFamilies({QStringLiteral("MS PMincho"), QStringLiteral("DejaVu Serif")});
    number.setPixelSize(47);
    number.setBold(true);
    number.setItalic(true);
    Label1->setFont(number);
    epLabel2 = style::raisedLabel(QStringLiteral("epLabel2"), QStringLiteral("天"), 19, this);
    epLabel2->setGeometry(266, 34, 24, 26);

    Label2 = style::label(QStringLiteral("Label2"), QStringLiteral("考试日："), this);
    Label2->setGeometry(293, 71, 56, 18);
    DateEdit1 = new QDateEdit(this);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit1->setGeometry(349, 67, 100, 23);
    DateEdit1->setCalendarPopup(true);
    // The Chinese locale gives the calendar popup Chinese month and day names.
    DateEdit1->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    DateEdit1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // With kNoDate as the minimum, the special value text " " shows whenever the date equals it,
    // so no day looks like an empty field.
    DateEdit1->setMinimumDate(kNoDate);
    DateEdit1->setSpecialValueText(QStringLiteral(" "));
    DateEdit1->setToolTip(QStringLiteral("点击右侧按钮-->"));
    DateEdit1->calendarWidget()->setToolTip(QStringLiteral("点击设置日期"));
    // Lets eventFilter turn the calendar to the current month when the popup opens on no day.
    DateEdit1->calendarWidget()->installEventFilter(this);
    DateEdit1->setEnabled(false);

    SeSkinRadioGroup1 = new QGroupBox(QStringLiteral("学习计划"), this);
    SeSkinRadioGroup1->setObjectName(QStringLiteral("SeSkinRadioGroup1"));
    SeSkinRadioGroup1->setGeometry(30, 94, 410, 90);
    planByAnswers =
        new QRadioButton(QStringLiteral("按作题数量制定学习计划      每天                   道题"), SeSkinRadioGroup1);
    planByAnswers->setGeometry(6, 24, 400, 24);
    planByMinutes =
        new QRadioButton(QStringLiteral("按作题时间制定学习计划      每天                   分钟"), SeSkinRadioGroup1);
    planByMinutes->setGeometry(6, 56, 400, 24);
    // The button ids are the plan kind that is stored: 0 for answers a day, 1 for minutes a day.
    m_kinds = new QButtonGroup(this);
    m_kinds->addButton(planByAnswers, 0);
    m_kinds->addButton(planByMinutes, 1);
    SeSkinRadioGroup1->setEnabled(false);

    // The number edits lie over the gaps of the item texts, between "每天" and the unit.
    suiNumberEdit1 = numberEdit(QStringLiteral("suiNumberEdit1"), this);
    suiNumberEdit1->setGeometry(303, 121, 45, 21);
    suiNumberEdit2 = numberEdit(QStringLiteral("suiNumberEdit2"), this);
    suiNumberEdit2->setGeometry(303, 153, 45, 21);

    SpeedButton1 = style::button(QStringLiteral("SpeedButton1"), QStringLiteral("设定"), this);
    SpeedButton1->setGeometry(290, 205, 70, 26);
    SpeedButton2 = style::button(QStringLiteral("SpeedButton2"), QStringLiteral("关闭"), this);
    SpeedButton2->setGeometry(367, 205, 70, 26);

    // The week's points to review, under the plan.
    QFrame *focus =
        ui::board(this, QStringLiteral("m_focusBoard"), QStringLiteral("m_focusTitle"), QStringLiteral("本周重点复习"));
    focus->setGeometry(0, 250, 460, 310);
    focus->setStyleSheet(ui::windowStyleSheet());
    // If the board's layout is not a QVBoxLayout this gives null, and the list and button are left
    // out of any layout.
    auto *focusLayout = qobject_cast<QVBoxLayout *>(focus->layout());
    m_focusList = new QListWidget(focus);
    m_focusList->setObjectName(QStringLiteral("m_focusList"));
    m_focusList->setToolTip(QStringLiteral("考试日掌握最低的考点，重点考点优先；双击练习"));
    m_btnFocusPractice = ui::textButton(focus, QStringLiteral("m_btnFocusPractice"), QStringLiteral("练习所选考点"));
    if (focusLayout) {
        focusLayout->addWidget(m_focusList, 1);
        focusLayout->addWidget(m_btnFocusPractice, 0, Qt::AlignRight);
    }
    // A double click and the button both act on the list's current row.
    connect(m_focusList, &QListWidget::itemDoubleClicked, this, &TFrmplan::practiseFocusPoint);
    connect(m_btnFocusPractice, &QPushButton::clicked, this, &TFrmplan::practiseFocusPoint);

    connect(SpeedButton1, &QPushButton::clicked, this, &TFrmplan::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &QDialog::reject);
    // idClicked fires only on user clicks, so the setChecked in FormShow does not run
    // SeSkinRadioGroup1Click.
    connect(m_kinds, &QButtonGroup::idClicked, this, &TFrmplan::SeSkinRadioGroup1Click);
    FormShow();
}

QString TFrmplan::examDateText() const
{
    // The placeholder gives empty text; any other day gives "yyyy-MM-dd".
    return DateEdit1->date() == kNoDate ? QString() : DateEdit1->date().toString(Qt::ISODate);
}

void TFrmplan::setExamDateText(const QString &text)
{
    // Only the first ten characters after trimming are parsed, so a time after the date is
    // ignored; invalid text or a day not after kNoDate shows as no day.
    const QDate date = QDate::fromString(text.trimmed().left(10), Qt::ISODate);
    DateEdit1->setDate(date.isValid() && date > kNoDate ? date : kNoDate);
}

int TFrmplan::selectedKind() const
{
    // With no button checked, checkedId is -1 and the kind falls back to 0.
    return m_kinds->checkedId() == 1 ? 1 : 0;
}

void TFrmplan::FormShow()
{
    const StudyPlan plan = ReadStudyPlan(m_dm);
    suiNumberEdit1->setText(QString::number(plan.amount));
    suiNumberEdit2->setText(QString::number(plan.minutes));
    setExamDateText(plan.examDate);
    (plan.mark == 1 ? planByMinutes : planByAnswers)->setChecked(true);
    // Viewing: only the number of the chosen kind can be typed in; the kind and the day wait for "设定".
    suiNumberEdit1->setEnabled(selectedKind() == 0);
    suiNumberEdit2->setEnabled(selectedKind() == 1);
    // The full countdown: number, caption, colour and visibility.
    showCountdown(false);
    showFocusPoints();
}

void TFrmplan::showFocusPoints()
{
    m_focusList->clear();
    try {
        shell::WaitCursor wait;
        // Readiness is judged as of today; if the read throws, the error is logged and the list
        // falls back to its placeholder.
        m_focus = study::FocusPoints(m_dm.ADOCn1, study::ReadReadiness(m_dm.ADOCn1, bank::Clock::today()));
    } catch (const std::exception &e) {
        qWarning() << "the points to review could not be read:" << e.what();
        m_focus.clear();
    }
    for (const study::FocusPoint &p : m_focus) {
        // The readiness percent is right-aligned in three characters, then "【重点】" for key points,
        // then the title; e.g. a percent of 7 gives "  7%   【重点】" followed by the title.
        auto *item = new QListWidgetItem(QStringLiteral("%1%   %2%3")
                                             .arg(study::ReadinessPercent(p.readiness), 3)
                                             .arg(p.key ? QStringLiteral("【重点】") : QString(), p.title));
        item->setToolTip(p.title);
        item->setForeground(QColor(QRgb(study::BandColour(p.readiness))));
        m_focusList->addItem(item);
    }
    // The placeholder row is index 0 while m_focus is empty, so practiseFocusPoint rejects it by
    // the size check.
    if (m_focus.empty())
        m_focusList->addItem(QStringLiteral("题库中还没有考点。"));
    else
        m_focusList->setCurrentRow(0);
    // Practice needs both a listed point and a registered pointPractice opener.
    m_btnFocusPractice->setEnabled(!m_focus.empty() && ui::openers().pointPractice);
}

void TFrmplan::practiseFocusPoint()
{
    const int row = m_focusList->currentRow();
    // Rejects no selection (-1), the placeholder row and a missing opener.
    if (row < 0 || row >= int(m_focus.size()) || !ui::openers().pointPractice)
        return;
    // The point is copied because showFocusPoints, called after practice, replaces m_focus.
    const study::FocusPoint point = m_focus[size_t(row)];
    // The runner given to the opener runs its work at once.
    const bool loaded =
        ui::openers().pointPractice(this, point.id, point.title, [](const std::function<void()> &run) { run(); });
    if (!loaded)
        ui::ShowDlg(QStringLiteral("提示"), QStringLiteral("恭喜你，习题已做完！"), 1, 0, QStringLiteral("NO"));
    // Practice may change readiness, so the list is rebuilt afterwards.
    showFocusPoints();
}

void TFrmplan::showCountdown(bool numberOnly)
{
    // An empty exam text, meaning no day, is passed to DaysUntil as it is.
    const CountdownView view = Countdown(DaysUntil(bank::Clock::today(), examDateText()));
    Label1->setText(view.number);
    // The number-only form leaves caption, colour and visibility as they were.
    if (numberOnly)
        return;
    epLabel1->setText(view.caption);
    Label1->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(ui::cssFromBgr(view.colour)));
    Label1->setVisible(view.numberVisible);
    epLabel2->setVisible(view.numberVisible);
}

void TFrmplan::SpeedButton1Click()
{
    // The button's caption is the edit state: "设定" means viewing, "保存" means editing.
    if (SpeedButton1->text() == QStringLiteral("设定")) {
        SpeedButton1->setText(QStringLiteral("保存"));
        DateEdit1->setEnabled(true);
        SeSkinRadioGroup1->setEnabled(true);
        (selectedKind() == 0 ? suiNumberEdit1 : suiNumberEdit2)->setEnabled(true);
        return;
    }
    // The number edit that is enabled stays enabled, since only the kind choice switches the
    // edits.
    SpeedButton1->setText(QStringLiteral("设定"));
    DateEdit1->setEnabled(false);
    SeSkinRadioGroup1->setEnabled(false);
    // The number is first refreshed from the edited day, then the plan is written, and then the
    // full countdown view is rebuilt.
    showCountdown(true);
    // Both amounts are saved whatever the kind, so the kind not chosen keeps its number.
    SaveStudyPlan(m_dm,
                  {selectedKind(), suiNumberEdit1->text().toInt(), suiNumberEdit2->text().toInt(), examDateText()});
    showCountdown(false);
    // Existing comment applies to this call.
    showFocusPoints(); // a new exam day changes every readiness
}

void TFrmplan::SeSkinRadioGroup1Click()
{
    // Only the edit of the chosen kind can be typed in, and it takes the focus.
    QLineEdit *chosen = selectedKind() == 0 ? suiNumberEdit1 : suiNumberEdit2;
    QLineEdit *other = selectedKind() == 0 ? suiNumberEdit2 : suiNumberEdit1;
    chosen->setEnabled(true);
    chosen->setFocus();
    other->setEnabled(false);
}

void TFrmplan::FormCloseQuery()
{
    // Not guarded, so it runs on every call to done.
    m_dm.Cn1Table_plan.close();
}

void TFrmplan::done(int result)
{
    FormCloseQuery();
    QDialog::done(result);
}

bool TFrmplan::eventFilter(QObject *watched, QEvent *event)
{
    // While no day is set the calendar opens on this month rather than on the placeholder date.
    if (watched == DateEdit1->calendarWidget() && event->type() == QEvent::Show && DateEdit1->date() == kNoDate) {
        // The page is turned without changing the date, so the field still shows no day until one
        // is picked.
        const QDate today = bank::Clock::today();
        DateEdit1->calendarWidget()->setCurrentPage(today.year(), today.month());
    }
    // The event is always passed on, never consumed.
    return QDialog::eventFilter(watched, event);
}

} // namespace tools
