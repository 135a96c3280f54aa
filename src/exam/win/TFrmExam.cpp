/*
 * Runs one exam paper through the ExamView, with its rows in the data module's Cn1Query_exam:
 * answering in mode New and review in mode Old. The caller calls PreparePaper or ResumePaper and
 * then OpenPaper before showing. FormShow builds the number strip and starts the clock, and each
 * press on the strip (fcBG_thChange) records the answer of the question left and shows the one
 * chosen. In mode New, submission and time-out pass through stopForSubmission and then grading,
 * removal of the paper, or a return to the clock; GradePaper turns the window into mode Old in
 * place. A close is accepted only after closeWindow sets m_closing; FormCloseQuery then closes the
 * shared datasets, and the destructor runs it if the window never closed.
 */
#include "exam/win/TFrmExam.h"

#include "bank/domain/AnswerCode.h"
#include "bank/domain/ProgramValues.h"
#include "bank/domain/StudyText.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Dataset.h"
#include "exam/ExamRecorder.h"
#include "exam/ExamSettings.h"
#include "exam/Grading.h"
#include "exam/PaperDraw.h"
#include "exam/PaperStore.h"
#include "exam/win/ExamView.h"
#include "exam/win/PauseCover.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/WaitCursor.h"
#include "study/QuestionStatus.h"
#include "ui/AnswerPad.h"
#include "ui/AnswerPanel.h"
#include "ui/ButtonBoards.h"
#include "ui/DbRichView.h"
#include "ui/PictureButton.h"
#include "ui/QuestionTextPanes.h"
#include "ui/Style.h"
#include "ui/TFrmDlg.h"
#include "ui/TFrmProgress.h"
#include "ui/WindowOpeners.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace exam {

namespace {

// These texts also hold state: epEfTrBtn12's text tells whether the question is voided, and
// epEfTrBtn6's text tells whether the answer panel is shut.
const QString kVoid = QStringLiteral("本题作废");
const QString kCancelVoid = QStringLiteral("取消作废");
const QString kAnswer = QStringLiteral("答案");

// Logs the exception with its context and shows the candidate only the given message.
void reportError(const char *what, const std::exception &e, const QString &message)
{
    qWarning("exam %s: %s", what, e.what());
    ui::ShowDlg(QStringLiteral("错误"), message, 1, 2, QStringLiteral("NO"));
}

} // namespace

TFrmExam::TFrmExam(bank::TDM1 &dm, QWidget *parent)
    : ui::ProgramWindow(QStringLiteral("FrmExam"), QStringLiteral("正在答卷"), QSize(1000, 700), QSize(790, 570),
                        parent),
      m_dm(dm)
{
    // The paper's view fills the window under the title strip, edge to edge.
    body()->setContentsMargins(0, 0, 0, 0);
    body()->setSpacing(0);
    m_view = new ExamView(compact(), this);
    body()->addWidget(m_view, 1);

    ExamView &v = *m_view;
    connect(v.fcBG_th, &ui::ButtonBoard::selected, this, &TFrmExam::fcBG_thChange);
    connect(v.epEfTrBtn1, &QPushButton::clicked, this, &TFrmExam::epEfTrBtn1Click);
    connect(v.epEfTrBtn2, &QPushButton::clicked, this, &TFrmExam::epEfTrBtn2Click);
    connect(v.epEfTrBtn3, &QPushButton::clicked, this, &TFrmExam::epEfTrBtn3Click);
    // epEfTrBtn7 shares the handler of epEfTrBtn3. reject looks at whether epEfTrBtn7 is enabled
    // to decide whether Escape acts at all.
    connect(v.epEfTrBtn7, &QPushButton::clicked, this, &TFrmExam::epEfTrBtn3Click);
    connect(v.epEfTrBtn4, &QPushButton::clicked, this, &TFrmExam::epEfTrBtn4Click);
    connect(v.epEfTrBtn5, &QPushButton::clicked, this, &TFrmExam::epEfTrBtn5Click);
    connect(v.epEfTrBtn6, &QPushButton::clicked, this, &TFrmExam::epEfTrBtn6Click);
    connect(v.epEfTrBtn8, &QPushButton::clicked, this, &TFrmExam::epEfTrBtn8Click);
    connect(v.epEfTrBtn9, &QPushButton::clicked, this, &TFrmExam::epEfTrBtn9Click);
    connect(v.epEfTrBtn10, &QPushButton::clicked, this, &TFrmExam::epEfTrBtn10Click);
    connect(v.epEfTrBtn11, &QPushButton::clicked, this, &TFrmExam::epEfTrBtn11Click);
    connect(v.epEfTrBtn12, &QPushButton::clicked, this, &TFrmExam::epEfTrBtn12Click);
    connect(v.epEfTrBtn13, &QPushButton::clicked, this, &TFrmExam::epEfTrBtn13Click);
    // These buttons depend on opener hooks; their handlers below also return at once when the hook
    // is unset.
    ui::greyWithoutHook(v.epEfTrBtn5, ui::openers().note);
    ui::greyWithoutHook(v.epEfTrBtn8, ui::openers().settings);
    ui::greyWithoutHook(v.epEfTrBtn10, ui::openers().exportPaper);
    // The tick only redraws the clock and checks the limit. The time itself comes from m_clock, so
    // a late tick loses nothing.
    KZTimeCounter1.setInterval(1000);
    connect(&KZTimeCounter1, &QTimer::timeout, this, &TFrmExam::KZTimeCounter1Timer);
    // The text views may take the focus after a click; the window still takes the pad's keys through them.
    v.Panel1->Re1->installEventFilter(this);
    v.Panel1->Re2->installEventFilter(this);
}

TFrmExam::~TFrmExam()
{
    // A window dropped without being closed (a paper that could not be made) still lets go of the paper.
    if (!m_closed)
        FormCloseQuery();
}

bool TFrmExam::picturesLoaded() const
{
    return m_view->picturesLoaded();
}

bank::Dataset &TFrmExam::paper() const
{
    return m_dm.Cn1Query_exam;
}

int TFrmExam::questionCount() const
{
    // The count is capped at the strip's number of buttons. An unopened paper counts 0, so
    // RecordAnswer and the next button do nothing.
    return paper().active() ? std::min(paper().recordCount(), int(ExamView::StripButtons)) : 0;
}

TFrmExam::PrepareResult TFrmExam::PreparePaper(const QString &table, const QString &title, ExamMode mode, double score,
                                               const QString &timeUsed)
{
    PaperTable = table;
    PaperTitle = title;
    m_mode = mode;
    PaperScore = score;
    TimeUsed = timeUsed;
    // A paper under review already exists, so nothing is drawn.
    if (mode == ExamMode::Old)
        return PrepareResult::Ready;
    try {
        // Questions are drawn by the program's current subject. A failure is only logged, and the
        // caller learns of it through DrawFailed.
        if (DrawPaper(m_dm, bank::pv().subject(), table) == DrawResult::NoQuestions)
            return PrepareResult::NoQuestions;
    } catch (const std::exception &e) {
        qWarning("exam draw: %s", e.what());
        return PrepareResult::DrawFailed;
    }
    return PrepareResult::Ready;
}

void TFrmExam::ResumePaper(const QString &table, const QString &title, int elapsedSeconds)
{
    PaperTable = table;
    PaperTitle = title;
    m_mode = ExamMode::New;
    PaperScore = 0;
    // A resumed paper starts with no score and no time used; FormShow starts its clock from
    // m_resumeSeconds instead.
    TimeUsed = QStringLiteral("0:00:00");
    m_resumed = true;
    m_resumeSeconds = elapsedSeconds;
    // Answers go into the bank through the paper's own questions, as in a new exam.
    OpenPaperPool(m_dm, table);
}

bool TFrmExam::OpenPaper()
{
    try {
        if (!OpenPaperRows(m_dm, PaperTable, m_mode, m_resumed))
            return false;
        // The headings, the grading and the export go by the paper's own subject, whichever was opened last.
        const int subject = PaperSubject(m_dm.ADOCn1, PaperTable);
        // A paper subject of 0 or below falls back to the program's current subject.
        m_subject = subject > 0 ? subject : bank::pv().subject();
        m_headings = TypeHeadings::readSubject(m_dm.ADOCn1, m_subject);
        return true;
    } catch (const std::exception &e) {
        qWarning("exam open: %s", e.what());
        return false;
    }
}

void TFrmExam::showEvent(QShowEvent *event)
{
    ui::ProgramWindow::showEvent(event);
    // Only the first showing sets the window up; a window restored from the task bar goes on as it was.
    if (m_firstShow && !event->spontaneous())
        FormShow();
}

void TFrmExam::FormShow()
{
    ExamView &v = *m_view;
    // Popping the panel and showing epEfTrBtn9 happen once. The rest of FormShow runs again when
    // GradePaper turns the window into review.
    if (m_firstShow) {
        m_firstShow = false;
        v.suiPanel1->suiPanel1Pop();
        v.epEfTrBtn9->setVisible(true);
    }
    v.epLabel2->setText(PaperTitle);
    v.Panel1->collapseLower();
    const bool review = m_mode == ExamMode::Old;
    setCaption(review ? QStringLiteral("查阅试卷") : QStringLiteral("正在答卷"));
    v.showMode(review, TimeUsed, PaperScore);
    v.Panel1->Panel2->shut();
    // With m_current at 0, the previous and next buttons do nothing until a question has been
    // chosen on the strip.
    m_current = 0;
    SetupNumberStrip(questionCount());
    // A fresh stopwatch each time. Review shows the clock at zero with the tick stopped, while a
    // new or resumed exam starts the clock from m_resumeSeconds.
    m_clock = study::Stopwatch();
    v.epLb_time1->setText(bank::ClockTimeText(review ? 0 : m_resumeSeconds));
    if (review) {
        KZTimeCounter1.stop();
    } else {
        m_clock.start(m_resumeSeconds);
        KZTimeCounter1.start();
    }
}

void TFrmExam::SetupNumberStrip(int count)
{
    m_view->setUpStrip(paper(), count, m_mode == ExamMode::Old);
}

void TFrmExam::fcBG_thChange(int index, int previous)
{
    ExamView &v = *m_view;
    // The answer panel is shut first, and epEfTrBtn6's text is put back to kAnswer, so a new
    // question never shows the answers of the one before.
    if (v.Panel1->Panel2->isOpen()) {
        v.epEfTrBtn6->setText(kAnswer);
        v.Panel1->Panel2->shut();
    }
    const int number = v.fcBG_th->button(index)->tag();
    // A tag of 0 or below marks a button without a question, and nothing else changes.
    if (number <= 0)
        return;
    v.Label5->setText(QString::number(number));
    // The question left is recorded before setRecNo moves to the new row. previous is below 0 on
    // the first press, so nothing is recorded then.
    if (m_mode == ExamMode::New && previous >= 0)
        RecordAnswer(v.fcBG_th->button(previous)->tag(), false);
    // Tags are 1-based question numbers: on question 1 the previous button is disabled, and on the
    // last question the next button is.
    v.epEfTrBtn1->setEnabled(number > 1);
    v.epEfTrBtn2->setEnabled(number < questionCount());
    m_current = number;
    if (m_mode == ExamMode::New) {
        // The question stopwatch restarts for each question but stays paused while the exam clock
        // is, so paused time is not counted.
        m_questionClock.start();
        if (!m_clock.isRunning())
            m_questionClock.pause();
    }
    bank::Dataset &rows = paper();
    rows.setRecNo(number);
    // The question type in A13 picks the answer pad's page; in review the pad is disabled.
    v.Notebook1->setPage(bank::AnswerPageOfType(rows.intValue(QStringLiteral("A13"))));
    if (m_mode == ExamMode::Old)
        v.Notebook1->setEnabled(false);
    PrepareAnswerControls();
    ShowQuestionText(rows.text(QStringLiteral("A1")));

    v.Label1->clear();
    v.epEfTrBtn12->setText(kVoid);
    // In mode New the void button is always disabled. In review it reads kCancelVoid when StatusOf
    // reports the question voided.
    v.epEfTrBtn12->setEnabled(m_mode == ExamMode::Old);
    if (m_mode == ExamMode::Old) {
        v.epEfTrBtn9->setEnabled(ui::openers().questionPoints && !rows.text(QStringLiteral("K3")).trimmed().isEmpty());
        const study::StatusLines status = study::StatusOf(rows, false);
        v.Label1->setText(status.stateLine);
        if (status.voided)
            v.epEfTrBtn12->setText(kCancelVoid);
    }
}

void TFrmExam::PrepareAnswerControls()
{
    ExamView &v = *m_view;
    const bank::Dataset &rows = paper();
    const int type = rows.intValue(QStringLiteral("A13"));
    v.Label7->setText(m_headings.TypeHeading(type));
    if (m_mode == ExamMode::Old) {
        // Types without an answer keep the answer button disabled in review.
        v.epEfTrBtn6->setEnabled(!bank::isNoAnswerType(type));
        v.epEfTrBtn4->setEnabled(ui::openers().explanation && !rows.isNull(QStringLiteral("jx")));
    }
    // The note button's text tells whether the paper row's A14 note has content.
    v.epEfTrBtn5->setText(rows.text(QStringLiteral("A14")).trimmed().isEmpty() ? QStringLiteral("笔记")
                                                                               : QStringLiteral("有内容"));
    v.Notebook1->prepare(rows.intValue(QStringLiteral("A2_1")), rows.text(QStringLiteral("E2_1")));
}

void TFrmExam::ShowQuestionText(const QString &questionId)
{
    switch (m_view->Panel1->ShowQuestionText(m_dm, questionId)) {
    case ui::QuestionTextPanes::TextResult::Shown:
        break;
    case ui::QuestionTextPanes::TextResult::NotFound:
        ui::ShowDlg(QStringLiteral("错误"), QStringLiteral("找不到该试题！"), 1, 2, QStringLiteral("NO"));
        break;
    case ui::QuestionTextPanes::TextResult::Failed:
        ui::ShowDlg(QStringLiteral("错误"), QStringLiteral("无法打开试题！"), 1, 2, QStringLiteral("NO"));
        break;
    }
}

void TFrmExam::RecordAnswer(int number, bool keepPicture)
{
    // Out-of-range numbers are ignored, including 0 before any question is shown and every number
    // while the paper is closed.
    if (number <= 0 || number > questionCount())
        return;
    ExamView &v = *m_view;
    // The paper row is positioned first, because RecordExamAnswer works on the current row.
    paper().setRecNo(number);
    const QString answer = v.Notebook1->answerText();
    try {
        // The record carries the exam source, the paper table, the seconds spent on this question
        // and the seconds on the exam clock.
        RecordExamAnswer(m_dm, paper(), answer,
                         {bank::AnswerHistory::Source::Exam, PaperTable, int(m_questionClock.elapsedSeconds()),
                          int(m_clock.elapsedSeconds())});
    } catch (const std::exception &e) {
        reportError("answer", e, QStringLiteral("保存答题记录时发生错误，本题的记录没有改变。"));
        // A failed save leaves the number button's picture as it was.
        return;
    }
    // Button index number - 1 holds question number. An empty answer gets ImgUp and any other gets
    // ImgAnswered; submission passes keepPicture and leaves the button alone.
    if (!keepPicture)
        v.fcBG_th->button(number - 1)->setPictures(answer.isEmpty() ? v.ImgUp : v.ImgAnswered, v.ImgDown);
}

void TFrmExam::epEfTrBtn1Click()
{
    // Button index m_current - 2 holds the previous question: on question 3 it presses index 1,
    // question 2. The press runs fcBG_thChange, which records the answer on show.
    if (m_current > 1)
        m_view->fcBG_th->press(m_current - 2);
}

void TFrmExam::epEfTrBtn2Click()
{
    // Button index m_current holds the next question, m_current + 1.
    if (m_current >= 1 && m_current < questionCount())
        m_view->fcBG_th->press(m_current);
}

void TFrmExam::epEfTrBtn6Click()
{
    ExamView &v = *m_view;
    if (paper().isEmpty())
        return;
    // The panel is filled only when it is about to open; shutting it only slides it closed.
    if (v.epEfTrBtn6->text() == kAnswer)
        v.Panel1->Panel2->setAnswers(v.Notebook1->answerText(), paper().text(QStringLiteral("A2")));
    ToggleAnswerPanel();
}

void TFrmExam::ToggleAnswerPanel()
{
    ExamView &v = *m_view;
    // A text of kAnswer means the panel is shut; any other text, "返回", means it is open.
    const bool open = v.epEfTrBtn6->text() != kAnswer;
    v.epEfTrBtn6->setText(open ? kAnswer : QStringLiteral("返回"));
    if (open)
        v.Panel1->Panel2->slideShut();
    else
        v.Panel1->openAnswerPanel(true);
}

void TFrmExam::epEfTrBtn4Click()
{
    if (paper().isEmpty() || !ui::openers().explanation)
        return;
    // The explanation comes from the paper row's jx field.
    ui::openers().explanation(this, &paper(), QStringLiteral("jx"));
}

void TFrmExam::epEfTrBtn5Click()
{
    if (paper().isEmpty() || !ui::openers().note)
        return;
    // Notes taken in an exam stay with the paper, not with the bank's question.
    const bool hasContent = ui::openers().note(this, &paper(), QStringLiteral("A14"));
    // The note hook returns whether the note now has content.
    m_view->epEfTrBtn5->setText(hasContent ? QStringLiteral("有内容") : QStringLiteral("笔记"));
}

void TFrmExam::epEfTrBtn8Click()
{
    if (ui::openers().settings)
        ui::openers().settings(this, ui::SettingsLayout::Music);
}

void TFrmExam::epEfTrBtn9Click()
{
    if (paper().isEmpty() || !ui::openers().questionPoints)
        return;
    ui::openers().questionPoints(this, paper().text(QStringLiteral("A1")));
}

void TFrmExam::epEfTrBtn10Click()
{
    if (ui::openers().exportPaper)
        ui::openers().exportPaper(this, PaperTable, PaperTitle, m_subject);
}

void TFrmExam::epEfTrBtn11Click()
{
    // The desktop shows when every window of the program is minimised.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow())
            w->showMinimized();
}

void TFrmExam::epEfTrBtn12Click()
{
    ExamView &v = *m_view;
    if (m_mode != ExamMode::Old || paper().isEmpty())
        return;
    // The button's text chooses the action: kVoid voids the question and kCancelVoid cancels the
    // void. A failure leaves the label and the text as they were.
    const bool voiding = v.epEfTrBtn12->text() == kVoid;
    try {
        SetPaperQuestionVoided(m_dm, paper(), voiding);
    } catch (const std::exception &e) {
        reportError("void", e, QStringLiteral("保存时发生错误，本题的状态没有改变。"));
        return;
    }
    v.Label1->setText(voiding ? study::voidedText() : study::voidCancelledText());
    v.epEfTrBtn12->setText(voiding ? kCancelVoid : kVoid);
}

void TFrmExam::epEfTrBtn13Click()
{
    // Only mode New can pause; each click toggles between pausing and going on.
    if (m_mode != ExamMode::New)
        return;
    m_paused = !m_paused;
    m_view->setPaused(m_paused);
    if (!m_paused) {
        resumeClock();
        return;
    }
    // Pausing stops both stopwatches and the tick; going on runs through resumeClock.
    m_clock.pause();
    m_questionClock.pause();
    KZTimeCounter1.stop();
}

void TFrmExam::resumeClock()
{
    m_clock.resume();
    m_questionClock.resume();
    // The clock is redrawn at once rather than on the next tick. resumeClock is also the way back
    // after a submission is cancelled or fails.
    KZTimeCounter1Timer();
    // The tick restarts only in mode New with the clock running.
    if (m_mode == ExamMode::New && m_clock.isRunning())
        KZTimeCounter1.start();
}

void TFrmExam::KZTimeCounter1Timer()
{
    const qint64 seconds = m_clock.elapsedSeconds();
    m_view->epLb_time1->setText(bank::ClockTimeText(seconds));
    // In review or while stopped, the tick only redraws.
    if (m_mode != ExamMode::New || !m_clock.isRunning())
        return;
    int limit = 0;
    try {
        // The settings are read on every tick, so a duration changed during the exam applies from
        // the next tick. A read failure only skips this tick's check.
        limit = ReadExamSettings(m_dm).examSeconds;
    } catch (const std::exception &e) {
        qWarning("exam time: %s", e.what());
        return;
    }
    // A tick that comes late still ends the exam; a duration of 0 sets no limit.
    if (limit <= 0 || seconds < limit)
        return;
    // A window opened over the exam (notes, settings, a message) belongs to the question it was opened for: the
    // paper is graded once it is closed, the clock standing at the limit meanwhile.
    if (shell::Dialogs::isCovered(this)) {
        // The tick keeps running, so the first tick after the covering window closes runs timeOut.
        m_view->epLb_time1->setText(bank::ClockTimeText(limit));
        return;
    }
    timeOut();
}

bool TFrmExam::stopForSubmission(QString *elapsed, int *unanswered)
{
    // The clock is paused before the elapsed time is read, and the answer on show is recorded
    // before counting, so it counts as answered.
    m_clock.pause();
    KZTimeCounter1.stop();
    *elapsed = bank::ClockTimeText(m_clock.elapsedSeconds());
    RecordAnswer(m_current, true);
    try {
        *unanswered = CountUnanswered(m_dm.ADOCn1, PaperTable);
    } catch (const std::exception &e) {
        reportError("count", e, QStringLiteral("发生错误！"));
        // The clock stays paused here: epEfTrBtn3Click resumes it, and timeOut leaves it stopped.
        return false;
    }
    return true;
}

void TFrmExam::timeOut()
{
    QString elapsed;
    int unanswered = 0;
    if (!stopForSubmission(&elapsed, &unanswered))
        return;
    shell::Dialogs::message(this, QMessageBox::Information, QStringLiteral("提示"),
                            QStringLiteral("很遗憾，考试时间到了！"));
    // DropsWithoutAsking decides, by the number of unanswered questions, that the paper is removed
    // without grading.
    if (DropsWithoutAsking(unanswered)) {
        removePaper();
        closeWindow();
        return;
    }
    GradePaper(elapsed, true);
}

void TFrmExam::epEfTrBtn3Click()
{
    // m_grading blocks a second submission while grading runs, for instance by Escape during the
    // progress window.
    if (m_grading)
        return;
    if (m_mode == ExamMode::Old) {
        // In review, closing also removes the paper when grading found it below the keep
        // threshold.
        if (DiscardPaper)
            removePaper();
        closeWindow();
        return;
    }
    QString elapsed;
    int unanswered = 0;
    if (!stopForSubmission(&elapsed, &unanswered)) {
        resumeClock();
        return;
    }
    if (DropsWithoutAsking(unanswered)) {
        removePaper();
        closeWindow();
        return;
    }
    // ShowDlg returns 1 for confirm and 2 for discard; any other value cancels and puts the clock
    // back.
    switch (ui::ShowDlg(QStringLiteral("提示"), SubmitText(unanswered), 2, 0, QStringLiteral("Exam"))) {
    case 1: // 确定
        GradePaper(elapsed, false);
        break;
    case 2: // 作废
        removePaper();
        // After a discard, the study time is closed only when DiscardKeepsTime allows it; a
        // failure there is only logged.
        if (DiscardKeepsTime(unanswered)) {
            try {
                m_dm.CloseStudyDay(elapsed);
            } catch (const std::exception &e) {
                qWarning("exam study time: %s", e.what());
            }
        }
        closeWindow();
        break;
    default: // 取消
        resumeClock();
        break;
    }
}

void TFrmExam::GradePaper(const QString &elapsed, bool timedOut)
{
    m_grading = true;
    // stored means the result was written and the window is now in review; opened means the graded
    // paper could be read back.
    bool stored = false;
    bool opened = false;
    // The window steps aside while the paper is graded; its modal run goes on underneath.
    stepAsideWhile([&] {
        ui::ProgressScope progress(QStringLiteral("正在判卷..."), parentWidget());
        try {
            const double score = GradePaperScore(m_dm.ADOCn1, PaperTable, m_subject);
            const int leastMark = ReadExamSettings(m_dm).leastMark;
            // The score and the threshold are read before storing, so a failure in either stores
            // nothing; the mode changes only after the store succeeds.
            StorePaperResult(m_dm, PaperTable, score, elapsed);
            stored = true;
            m_mode = ExamMode::Old;
            TimeUsed = elapsed;
            PaperScore = score;
            // A score below the keep threshold sets DiscardPaper, so closing the review removes
            // the paper.
            DiscardPaper = IsBelowThreshold(leastMark, score);
            opened = OpenPaper();
        } catch (const std::exception &e) {
            qWarning("exam grading: %s", e.what());
        }
        // m_grading is cleared inside the lambda, before FormShow rebuilds the window.
        m_grading = false;
        if (stored)
            FormShow();
    });
    raise();
    activateWindow();
    // Both steps must succeed. A paper stored but not reopened shows the error and stays in
    // review, and its clock is not resumed.
    if (stored && opened)
        return;
    ui::ShowDlg(QStringLiteral("错误"), QStringLiteral("发生错误！"), 1, 2, QStringLiteral("NO"));
    // Nothing was stored: the exam goes on as it was. After a time-out the clock stays stopped, so the same
    // failure does not come back every second; "交卷" tries again.
    if (!stored && !timedOut)
        resumeClock();
}

void TFrmExam::removePaper()
{
    try {
        // A failed removal is only logged; the callers close the window anyway.
        RemovePaper(m_dm, PaperTable);
    } catch (const std::exception &e) {
        qWarning("exam remove: %s", e.what());
    }
}

void TFrmExam::closeWindow()
{
    // m_closing is what lets closeEvent accept the close.
    m_closing = true;
    close();
}

void TFrmExam::reject()
{
    // Escape acts as "关闭": it never drops a paper in the candidate's back.
    if (m_view->epEfTrBtn7->isEnabled())
        epEfTrBtn3Click();
}

void TFrmExam::closeEvent(QCloseEvent *event)
{
    // Any other close, such as the title bar's, is refused and handled as Escape.
    if (!m_closing) {
        event->ignore();
        reject();
        return;
    }
    FormCloseQuery();
    event->accept();
    // done(Accepted) ends the window's modal run.
    QDialog::done(QDialog::Accepted);
}

void TFrmExam::FormCloseQuery()
{
    shell::WaitCursor wait;
    // m_closed is set first so the destructor does not run this a second time.
    m_closed = true;
    m_clock.pause();
    KZTimeCounter1.stop();
    m_view->suiPanel1->suiPanel1Pop();
    // Closes the data module's shared datasets, Cn1Query_exam among them, and leaves no paper
    // open.
    for (bank::Dataset *d : {&m_dm.Cn1Query1, &m_dm.Cn1Query2, &m_dm.Cn1Query_tm, &m_dm.Cn1Table_cj, &m_dm.Cn1Table_tx,
                             &m_dm.Cn1Query_exam, &m_dm.Cn1Table_fgmc})
        d->close();
}

bool TFrmExam::handleKey(int key)
{
    ExamView &v = *m_view;
    // The pad's keys can select answers or press the previous and next buttons; false leaves the
    // key to normal handling.
    return ui::handleAnswerKey(*v.Notebook1, key, v.epEfTrBtn1, v.epEfTrBtn2);
}

void TFrmExam::keyPressEvent(QKeyEvent *event)
{
    if (handleKey(event->key()))
        return;
    QDialog::keyPressEvent(event);
}

bool TFrmExam::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only unmodified or keypad keys are taken from the text views; keys with other modifiers
        // go on to the views.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier)
            if (handleKey(key->key()))
                return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace exam
