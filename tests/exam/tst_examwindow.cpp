/*
 * Drives the exam window TFrmExam end to end, from making the paper through answering, pausing,
 * submitting, timing out, reviewing and discarding, plus the menu and history paths. The Exam
 * fixture makes a subject-1 paper as the menu does, opens it in New mode and shows it. Tests then
 * press strip buttons, click pad options or send keys, move the fixed clock and call the timer
 * slot by hand, and answer every message box or dialog through shell::Dialogs' queue. Results are
 * checked on the view's widgets and in the bank through SQL. cleanup fails a test that leaves a
 * queued answer unused, so each test queues exactly the answers its actions use.
 */
#include "app/Program.h"
#include "app/TFrmStart.h"
#include "app/WindowHooks.h"
#include "bank/domain/ProgramValues.h"
#include "bank/domain/Schema.h"
#include "bank/domain/StudyText.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Clock.h"
#include "bank/engine/Database.h"
#include "bank/engine/Dataset.h"
#include "bank/files/DataFolder.h"
#include "common/TestBank.h"
#include "common/TestMain.h"
#include "exam/ExamBank.h"
#include "exam/PaperDraw.h"
#include "exam/PaperStore.h"
#include "exam/win/ExamView.h"
#include "exam/win/MockExam.h"
#include "exam/win/PauseCover.h"
#include "exam/win/TFrmCheck.h"
#include "exam/win/TFrmExam.h"
#include "platform/shell/Desktop.h"
#include "platform/shell/Dialogs.h"
#include "practice/PracticeSelection.h"
#include "practice/win/TFrmkmmc.h"
#include "ui/AnswerPad.h"
#include "ui/AnswerPanel.h"
#include "ui/ButtonBoards.h"
#include "ui/DbRichView.h"
#include "ui/PictureButton.h"
#include "ui/Pictures.h"
#include "ui/QuestionTextPanes.h"
#include "ui/TFrmProgress.h"

#include <QFile>
#include <QLCDNumber>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTextEdit>
#include <QWindow>

using namespace exam;
using bank::pv;

namespace {

// The small bank's subject-1 questions (Q1 single "A" with points, Q3 single "C", Q2 multiple "ABD") with texts,
// Q1 with an explanation; papers are drawn from them and from whatever a test adds.
void giveTexts(const TestBank &bank)
{
    // INSERT OR REPLACE lets this overwrite text rows the bank may already hold for these ids. Q2
    // and Q3 get a NULL explanation, which the review test relies on.
    bank.openDirect()->execScript(
        QStringLiteral("INSERT OR REPLACE INTO tab_exer (a1,a15,jx) VALUES ('Q1','题一','解析一'),('Q2','题二',NULL),"
                       "('Q3','题三',NULL);"));
}

// Holds one exam session: the bank, the TDM1 and the window, in the order they must live. The
// table field records the paper's table name for the sql helper.
struct Exam
{
    TestBank bank;
    // Owned here and made only in start, so a test can seed the bank first and can reset it to end
    // the program without handing the paper in.
    std::unique_ptr<bank::TDM1> dm;
    std::unique_ptr<TFrmExam> window;
    QString table;
    bool hooks = false; // the other subsystems' windows are installed before the exam window is made

    // Removes the hooks only when the test asked for them, matching the install in start.
    ~Exam()
    {
        if (hooks)
            app::RemoveWindowHooks();
    }

    // Makes a subject-1 paper as the menu does and shows it for answering; `extra` runs on the paper table before
    // it is opened (rows a draw never gives).
    bool start(const QString &extra = QString())
    {
        // A new TDM1 per start, made after the test's seeding, so it sees that data.
        dm = std::make_unique<bank::TDM1>(bank.appPath());
        if (hooks)
            app::InstallWindowHooks(*dm);
        // The subject number and type table must be set before NextPaper. They give the title's
        // subject and the types the paper uses.
        pv().SubjectNo = 1;
        dm->SelectTypeTable(1);
        const NewPaper paper = NextPaper(*dm, QStringLiteral("安全生产法律法规"));
        RegisterPaper(*dm, paper);
        CreatePaperTable(*dm, paper.table);
        table = paper.table;
        window = std::make_unique<TFrmExam>(*dm);
        // Prepares with zero elapsed seconds and a 0:00:00 clock, as a fresh paper starts. Any
        // other result fails start.
        if (window->PreparePaper(paper.table, paper.title, ExamMode::New, 0, QStringLiteral("0:00:00")) !=
            TFrmExam::PrepareResult::Ready)
            return false;
        // extra runs after the draw and before OpenPaper, so rows it adds are part of the paper
        // that opens. Its %1 becomes the table name.
        if (!extra.isEmpty())
            dm->ADOCn1.execScript(extra.arg(table));
        if (!window->OpenPaper())
            return false;
        window->show();
        return true;
    }
    ExamView &view() { return *window->view(); }
    ui::AnswerPad &pad() { return *view().Notebook1; }
    // Questions are numbered from 1 in tests; the strip's buttons are indexed from 0.
    void press(int number) { view().fcBG_th->press(number - 1); }
    void click(const QString &letters)
    {
        for (const QChar c : letters)
            pad().option(pad().page(), c.unicode() - u'A')->click();
    }
    QString sql(const QString &text) const
    {
        // Fills in the table name only when the query has %1, so queries on tab_cj, tab_rz or
        // tab_answ pass through unchanged.
        return bank.scalar(text.contains(QLatin1String("%1")) ? text.arg(table) : text).toString();
    }
    bool paperExists() const { return bank.openDirect()->tableExists(table); }
    int papersListed() const { return bank.scalar(QStringLiteral("SELECT count(*) FROM tab_cj")).toInt(); }
    // Moves the fixed clock, then runs the timer handler directly, so a tick happens right away
    // instead of after a real wait.
    void tick(qint64 seconds)
    {
        bank::Clock::advance(seconds);
        window->KZTimeCounter1Timer();
    }
};

// Strip states are compared through each button's normal picture against the view's images, such
// as ImgAnswered and ImgRight.
QImage imageOf(const ui::PictureButton *b)
{
    return b->normalPicture().toImage();
}

} // namespace

class TestExamWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ui::setPictureFolder(QStringLiteral(EXAMDESK_APPDIR "/pic"));
        // Zero step delay for the answer panel, for every test in this class.
        ui::AnswerPanel::setStepDelay(0);
    }

    void init()
    {
        bank::Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
        pv() = bank::ProgramValues();
        // Large is the default here; bothScreenModesFit sets its own mode before building.
        pv().Screen = bank::ScreenMode::Large;
        // Seed 11 fixes which questions are drawn and their order; the strip orders the tests read
        // depend on it.
        setDrawSeed(11);
    }

    void cleanup()
    {
        bank::Clock::setFixed(QDateTime());
        setDrawSeed(std::nullopt);
        // Whether an answer was left is read before the queue is cleared, so the queue is empty
        // for the next test even when this check fails.
        const bool unused = shell::Dialogs::hasQueued();
        shell::Dialogs::clearQueue();
        shell::Dialogs::clearLog();
        QVERIFY2(!unused, "a queued answer was not used");
    }

    void answeringMarksTheStripAndCountsOnce()
    {
        Exam exam;
        giveTexts(exam.bank);
        QVERIFY(exam.start());
        ExamView &v = exam.view();
        // Taking: the review's buttons wait, the strip shows three questions, the first is on show.
        for (QPushButton *b : {v.epEfTrBtn4, v.epEfTrBtn6, v.epEfTrBtn9, v.epEfTrBtn10, v.epEfTrBtn12})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        QVERIFY(v.epEfTrBtn3->isEnabled());
        QCOMPARE(exam.window->windowTitle(), QStringLiteral("正在答卷"));
        QCOMPARE(v.epLabel2->text(), QStringLiteral("2026年12月13日安全生产法律法规[1]"));
        QVERIFY(v.fcBG_th->button(2)->isEnabled());
        QVERIFY(!v.fcBG_th->button(3)->isEnabled());
        // Label5 and Label7 describe the question on show: its number and its type's heading from
        // the type table.
        QCOMPARE(v.Label5->text(), QStringLiteral("1"));
        QCOMPARE(v.Label7->text(), QStringLiteral("单项选择题 每题1分 共40分"));
        QCOMPARE(v.Panel1->Re1->toPlainText(), QStringLiteral("题一"));
        QVERIFY(!v.epEfTrBtn1->isEnabled());

        // Keys: B chooses, Enter moves on; the question left is recorded and its button shows it is answered.
        QTest::keyClick(exam.window.get(), Qt::Key_B);
        // Return stores the chosen B for question 1 and moves to question 2.
        QTest::keyClick(exam.window.get(), Qt::Key_Return);
        QCOMPARE(exam.window->currentNumber(), 2);
        QCOMPARE(imageOf(v.fcBG_th->button(0)), v.ImgAnswered.toImage());
        QCOMPARE(exam.sql(QStringLiteral("SELECT E2_1 FROM %1 WHERE A1='Q1'")), QStringLiteral("B"));
        // Pairs Q1's answer count in tab_answ with the daily total in tab_rz, so one query shows
        // both counts.
        const QString counted = QStringLiteral("SELECT e3||'/'||(SELECT A2 FROM tab_rz) FROM tab_answ WHERE a1='Q1'");
        QCOMPARE(exam.sql(counted), QStringLiteral("1/1"));
        // Back and forth with the same answer counts nothing more; the pad shows the stored answer.
        QTest::keyClick(exam.window.get(), Qt::Key_Backspace);
        QCOMPARE(exam.pad().answerText(), QStringLiteral("B"));
        // Question 3 in the strip is Q2, the multiple-choice question, so the pad turns to the
        // Multiple page.
        exam.press(3);
        // Revisiting Q1 with an unchanged answer added nothing to either count.
        QCOMPARE(exam.sql(counted), QStringLiteral("1/1"));
        // Multiple choice pressed C then A is stored as AC.
        QCOMPARE(exam.pad().page(), bank::AnswerPage::Multiple);
        exam.click(QStringLiteral("CA"));
        // The choice is stored when the strip moves away, with letters in order: pressing C then A
        // gives AC.
        exam.press(1);
        QCOMPARE(exam.sql(QStringLiteral("SELECT E2_1 FROM %1 WHERE A1='Q2'")), QStringLiteral("AC"));
        // Releasing the answer marks the question unanswered again; what was counted stays.
        exam.click(QStringLiteral("B"));
        exam.press(2);
        QCOMPARE(imageOf(v.fcBG_th->button(0)), v.ImgUp.toImage());
        // ifnull leaves the value, and the result is empty rather than '-', so the released answer
        // is stored as an empty string, not NULL.
        QCOMPARE(exam.sql(QStringLiteral("SELECT ifnull(E2_1,'-') FROM %1 WHERE A1='Q1'")), QString());
        // Q1's count stays 1, while the day's total went to 2 when Q2's AC was stored.
        QCOMPARE(exam.sql(counted), QStringLiteral("1/2"));
    }

    void aTypeWithoutAPadIsReadOnly()
    {
        Exam exam;
        giveTexts(exam.bank);
        // A question of type 64 placed in the paper: it can be read, never answered.
        QVERIFY(exam.start(QStringLiteral("INSERT INTO %1 (A1,A2,A2_1,A10,A13,F1) VALUES ('Z64','A',2,'010101',64,0);"
                                          "INSERT INTO tab_exer (a1,a15) VALUES ('Z64','案例');")));
        exam.press(3); // by type: Q1, Q3, Z64, Q2
        QCOMPARE(exam.view().Panel1->Re1->toPlainText(), QStringLiteral("案例"));
        // Type 64 has no answer pad, so the pad is disabled while Z64 is on show.
        QVERIFY(!exam.pad().isEnabled());
        QCOMPARE(exam.view().Label7->text(), QString()); // no row in the type table
        QTest::keyClick(exam.window.get(), Qt::Key_A);
        exam.press(1);
        // Neither the key A nor moving away wrote an answer for Z64.
        QCOMPARE(exam.sql(QStringLiteral("SELECT ifnull(E2_1,'') FROM %1 WHERE A1='Z64'")), QString());
    }

    // full uses addFullSubject's paper of 100 questions; otherwise six type 61 questions. An empty
    // asked means no question may be shown at all.
    void submitAsksOrDrops_data()
    {
        QTest::addColumn<bool>("full");
        QTest::addColumn<bool>("allAnswered");
        QTest::addColumn<QString>("asked");
        // With six questions and none answered, the question names how many remain.
        QTest::newRow("six questions, nothing answered: offered")
            << false << false << "提示|你还有6道题未做，确定要交卷吗？";
        QTest::newRow("six questions, all answered: offered")
            << false << true << "提示|恭喜你已经做完试卷，确定要交卷吗？";
        // A hundred questions with none answered are dropped at once: nothing is asked, and the
        // table and tab_cj row go.
        QTest::newRow("a hundred, nothing answered: dropped") << true << false << "";
    }

    void submitAsksOrDrops()
    {
        QFETCH(bool, full);
        QFETCH(bool, allAnswered);
        QFETCH(QString, asked);
        Exam exam;
        if (full)
            addFullSubject(exam.bank);
        else
            addPaperQuestions(exam.bank, QStringLiteral("S"), 6, 61);
        QVERIFY(exam.start());
        QCOMPARE(exam.window->findChild<QLabel *>(QStringLiteral("titleCaption"))->text(), QStringLiteral("正在答卷"));
        if (allAnswered) {
            // The one on show through its pad, the rest straight into the paper.
            exam.click(QStringLiteral("A"));
            // Answers every row except the one on show directly in the paper table, so together
            // with the pad's A the whole paper is answered.
            exam.dm->ADOCn1.exec(QStringLiteral("UPDATE %1 SET E2_1='B' WHERE A1<>?").arg(exam.table),
                                 {exam.dm->Cn1Query_exam.text(QStringLiteral("A1"))});
        }
        if (!full)
            shell::Dialogs::queueResult(3); // 取消
        exam.view().epEfTrBtn3->click();
        QCOMPARE(shell::Dialogs::log(), asked.isEmpty() ? QStringList() : QStringList{asked});
        QCOMPARE(exam.window->isVisible(), !full);
        QCOMPARE(exam.paperExists(), !full);
        QCOMPARE(exam.papersListed(), full ? 0 : 1);
        if (!full) {
            // After a cancelled submit the timer is running again and the paper is still being
            // taken.
            QVERIFY(exam.window->KZTimeCounter1.isActive());
            QCOMPARE(exam.window->examMode(), ExamMode::New);
        }
    }

    // Discarding a paper with 49 unanswered writes the elapsed time to tab_rz D1; with 50
    // unanswered D1 stays NULL, read back as '-'.
    void discardCountsTheTimeUnderFiftyUnanswered_data()
    {
        QTest::addColumn<int>("unanswered");
        QTest::addColumn<QString>("logged");
        QTest::newRow("49 unanswered") << 49 << "00:10:00";
        QTest::newRow("50 unanswered") << 50 << "-";
    }

    void discardCountsTheTimeUnderFiftyUnanswered()
    {
        QFETCH(int, unanswered);
        QFETCH(QString, logged);
        Exam exam;
        addFullSubject(exam.bank);
        QVERIFY(exam.start());
        exam.click(QStringLiteral("A")); // today's log row comes with the first answer
        exam.press(2);
        // The rest of the answered questions, straight into the paper; the one on show keeps its empty pad.
        exam.dm->ADOCn1.exec(QStringLiteral("UPDATE %1 SET E2_1='A' WHERE rowid IN (SELECT rowid FROM %1 WHERE "
                                            "E2_1='' AND A1<>? LIMIT ?)")
                                 .arg(exam.table),
                             {exam.dm->Cn1Query_exam.text(QStringLiteral("A1")), 99 - unanswered});
        // 600 seconds is the 00:10:00 expected in D1 for the row under fifty.
        exam.tick(600);
        shell::Dialogs::queueResult(2); // 作废
        // With the discard answer queued, the paper's table and its tab_cj row are removed in both
        // rows.
        exam.view().epEfTrBtn7->click();
        QCOMPARE(shell::Dialogs::log().value(0),
                 QStringLiteral("提示|你还有%1道题未做，确定要交卷吗？").arg(unanswered));
        QVERIFY(!exam.window->isVisible());
        QVERIFY(!exam.paperExists());
        QCOMPARE(exam.papersListed(), 0);
        QCOMPARE(exam.sql(QStringLiteral("SELECT ifnull(D1,'-') FROM tab_rz")), logged);
    }

    void pausedTimeIsNotCountedAndCancelResumes()
    {
        Exam exam;
        giveTexts(exam.bank);
        QVERIFY(exam.start());
        ExamView &v = exam.view();
        // 100 seconds run before the pause.
        exam.tick(100);
        v.epEfTrBtn13->click();
        QVERIFY(exam.window->isPaused());
        QCOMPARE(v.epEfTrBtn13->text(), QStringLiteral("继续考试"));
        QVERIFY(v.suiPanel1->isVisible());
        QVERIFY(v.suiPanel1->isRunning());
        // The pause cover exactly covers Panel1, hiding the question.
        QCOMPARE(v.suiPanel1->geometry(), v.Panel1->rect());
        for (QWidget *w : std::initializer_list<QWidget *>{v.epEfTrBtn3, v.epEfTrBtn5, v.epEfTrBtn7, v.Notebook1,
                                                           v.fcBG_th, v.epEfTrBtn1, v.epEfTrBtn2})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(!exam.window->KZTimeCounter1.isActive());
        // These 1000 seconds pass while paused and must not be counted.
        bank::Clock::advance(1000);
        QTest::keyClick(exam.window.get(), Qt::Key_A); // the pad takes nothing while paused
        v.epEfTrBtn13->click();
        QVERIFY(!v.suiPanel1->isVisible());
        QVERIFY(!v.epEfTrBtn1->isEnabled()); // it was not enabled before the pause either
        QVERIFY(v.epEfTrBtn2->isEnabled());
        QVERIFY(v.fcBG_th->isEnabled());
        QCOMPARE(exam.pad().answerText(), QString());
        // 100 + 20 = 120 seconds shows as 0:02:00; the paused 1000 seconds are left out.
        exam.tick(20);
        QCOMPARE(v.epLb_time1->text(), QStringLiteral("0:02:00"));
        // "取消" in the submit question goes on from where the clock stood.
        shell::Dialogs::queueResult(3);
        v.epEfTrBtn3->click();
        QVERIFY(exam.window->KZTimeCounter1.isActive());
        // The clock goes on from 120 after the cancelled submit: 125 shows as 0:02:05.
        exam.tick(5);
        QCOMPARE(v.epLb_time1->text(), QStringLiteral("0:02:05"));
        // These 3600 seconds run on an active timer before the next click, so the graded time is
        // 125 + 3600 = 3725 seconds, shown as 1:02:05.
        bank::Clock::advance(3600); // time after the submission's question is not the exam's
        shell::Dialogs::queueResult(1);
        v.epEfTrBtn3->click();
        QCOMPARE(exam.window->examMode(), ExamMode::Old);
        QCOMPARE(v.epLb_time2->text(), QStringLiteral("1:02:05"));
        // The graded time is stored in tab_cj D2 as shown.
        QCOMPARE(exam.sql(QStringLiteral("SELECT D2 FROM tab_cj")), QStringLiteral("1:02:05"));
    }

    void escapeAsksAndNoDurationSetsNoLimit()
    {
        Exam exam;
        giveTexts(exam.bank);
        // ExamTime 0 means no limit: 50000 seconds pass, and the paper is still being taken.
        exam.bank.openDirect()->exec(QStringLiteral("UPDATE tab_plan SET ExamTime=0"));
        QVERIFY(exam.start());
        exam.tick(50000);
        QCOMPARE(exam.window->examMode(), ExamMode::New);
        // 50000 seconds = 13 h 53 min 20 s.
        QCOMPARE(exam.view().epLb_time1->text(), QStringLiteral("13:53:20"));
        // Escape, like the window's close box, is "关闭": it asks, and "取消" goes on.
        shell::Dialogs::queueResult(3);
        QTest::keyClick(exam.window.get(), Qt::Key_Escape);
        QCOMPARE(shell::Dialogs::log(), QStringList{QStringLiteral("提示|你还有3道题未做，确定要交卷吗？")});
        QVERIFY(exam.window->isVisible());
        shell::Dialogs::queueResult(3);
        // Closing asks the same question; with a cancel answer queued, the window stays open.
        exam.window->close();
        QVERIFY(exam.window->isVisible()); // closing asks the same question first
        QCOMPARE(shell::Dialogs::log().size(), 2);
    }

    // Q1 right gives a score of 1. LeastMark 1 keeps the paper and LeastMark 2 marks it to be
    // discarded.
    void keepThreshold_data()
    {
        QTest::addColumn<int>("leastMark");
        QTest::addColumn<bool>("kept");
        QTest::newRow("score equals the threshold") << 1 << true;
        QTest::newRow("one below") << 2 << false;
    }

    void keepThreshold()
    {
        QFETCH(int, leastMark);
        QFETCH(bool, kept);
        Exam exam;
        giveTexts(exam.bank);
        exam.bank.openDirect()->exec(QStringLiteral("UPDATE tab_plan SET LeastMark=?"), {leastMark});
        QVERIFY(exam.start());
        ExamView &v = exam.view();
        exam.click(QStringLiteral("A")); // Q1 right: 1 mark
        shell::Dialogs::queueResult(1);
        v.epEfTrBtn3->click();
        // Three questions with one answered leave two, which the question reports.
        QCOMPARE(shell::Dialogs::log(), QStringList{QStringLiteral("提示|你还有2道题未做，确定要交卷吗？")});
        // The review: visible again, its own caption, time page and buttons, the strip judged.
        QVERIFY(exam.window->isVisible());
        QCOMPARE(exam.window->examMode(), ExamMode::Old);
        // DiscardPaper is set when the score is below LeastMark, and the paper is then dropped on
        // close.
        QCOMPARE(exam.window->DiscardPaper, !kept);
        QCOMPARE(exam.window->windowTitle(), QStringLiteral("查阅试卷"));
        QCOMPARE(v.Notebook_Time->currentIndex(), 1);
        QCOMPARE(v.Lb_zfs->text(), QStringLiteral("得分：1 分"));
        QVERIFY(!v.epEfTrBtn3->isEnabled());
        QVERIFY(!v.epEfTrBtn13->isVisible());
        QVERIFY(v.epEfTrBtn10->isEnabled());
        QVERIFY(!exam.pad().isEnabled());
        // In the review the strip shows right and wrong: Q1 with ImgRight, question 2 with
        // ImgWrong.
        QCOMPARE(imageOf(v.fcBG_th->button(0)), v.ImgRight.toImage());
        QCOMPARE(imageOf(v.fcBG_th->button(1)), v.ImgWrong.toImage());
        // A6 holds the score; concatenating with '' shows it is stored as the real 1.0.
        QCOMPARE(exam.sql(QStringLiteral("SELECT A6||'' FROM tab_cj")), QStringLiteral("1.0"));
        // Closing the review removes the paper unless the score reached the threshold.
        v.epEfTrBtn7->click();
        QVERIFY(!exam.window->isVisible());
        QCOMPARE(exam.paperExists(), kept);
        QCOMPARE(exam.papersListed(), kept ? 1 : 0);
    }

    void timeOut_data()
    {
        QTest::addColumn<QList<int>>("ticks"); // seconds advanced before each tick
        QTest::addColumn<QString>("used");
        // The limit is reached at 7200 seconds, and the tick that gets there ends the exam with
        // 2:00:00.
        QTest::newRow("on the tick that shows 2:00:00") << QList<int>{7199, 1} << "2:00:00";
        // A late tick ends the exam with the real elapsed 7250 seconds, 2:00:50, not the limit.
        QTest::newRow("a late tick") << QList<int>{7000, 250} << "2:00:50";
    }

    void timeOut()
    {
        QFETCH(QList<int>, ticks);
        QFETCH(QString, used);
        Exam exam;
        giveTexts(exam.bank);
        exam.bank.openDirect()->exec(QStringLiteral("UPDATE tab_plan SET LeastMark=0"));
        QVERIFY(exam.start());
        exam.click(QStringLiteral("A"));
        exam.tick(ticks[0]);
        QCOMPARE(exam.window->examMode(), ExamMode::New);
        QVERIFY(shell::Dialogs::log().isEmpty());
        // Answers the time-up message that the second tick shows.
        shell::Dialogs::queueButton(QMessageBox::Ok);
        exam.tick(ticks[1]);
        QCOMPARE(shell::Dialogs::log(), QStringList{QStringLiteral("提示|很遗憾，考试时间到了！")});
        QCOMPARE(exam.window->examMode(), ExamMode::Old);
        QCOMPARE(exam.sql(QStringLiteral("SELECT A6||' '||D2 FROM tab_cj")), QStringLiteral("1.0 ") + used);
        // The answer on the pad when time ran out counts.
        QCOMPARE(exam.sql(QStringLiteral("SELECT E2_1 FROM %1 WHERE A1='Q1'")), QStringLiteral("A"));
    }

    // Time runs out while the notes of question 2 are open: the note goes to question 2 when the window closes,
    // and the paper is graded after that.
    void aTimeOutWaitsForTheNotesWindow()
    {
        Exam exam;
        giveTexts(exam.bank);
        exam.bank.openDirect()->exec(QStringLiteral("UPDATE tab_plan SET LeastMark=0"));
        // Set before start, so start installs the window hooks and the notes window opens through
        // them.
        exam.hooks = true;
        QVERIFY(exam.start());
        exam.press(2);
        const QString second = exam.dm->Cn1Query_exam.text(QStringLiteral("A1"));
        QString modeWhileOpen;
        // Runs inside the open notes window: types a note, lets 7205 seconds pass, records the
        // mode, then closes through the window's button.
        shell::Dialogs::queue([&](QDialog &notes) {
            auto *memo = notes.findChild<QTextEdit *>(QStringLiteral("DBMemo1"));
            memo->insertPlainText(QStringLiteral("第二题的笔记"));
            exam.tick(7200);
            exam.tick(5);
            // Records the mode while the notes window is still open, so the test can show that the
            // time-up did not end the exam then.
            modeWhileOpen = exam.window->examMode() == ExamMode::New ? QStringLiteral("answering") : QString();
            notes.findChild<QPushButton *>(QStringLiteral("epEfTrBtn1"))->click();
            return notes.result();
        });
        exam.view().epEfTrBtn5->click();
        QCOMPARE(modeWhileOpen, QStringLiteral("answering"));
        // No time-up message yet: the exam was not ended while the notes window was open.
        QVERIFY(shell::Dialogs::log().isEmpty());
        shell::Dialogs::queueButton(QMessageBox::Ok);
        // The first tick after the notes window closes ends the exam, after the note has been
        // saved to question 2.
        exam.tick(1);
        app::RemoveWindowHooks();
        QCOMPARE(shell::Dialogs::log(), QStringList{QStringLiteral("提示|很遗憾，考试时间到了！")});
        QCOMPARE(exam.window->examMode(), ExamMode::Old);
        QCOMPARE(exam.sql(QStringLiteral("SELECT group_concat(A1||':'||A14) FROM %1 WHERE A14<>''")),
                 second + QStringLiteral(":第二题的笔记"));
    }

    void aFailedGradingShowsTheWindowAgain()
    {
        Exam exam;
        giveTexts(exam.bank);
        QVERIFY(exam.start());
        // The trigger makes every update of tab_cj fail, so grading cannot save its result.
        exam.dm->ADOCn1.execScript(
            QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tab_cj BEGIN SELECT RAISE(ABORT,'no'); END"));
        exam.tick(30);
        // The first answer confirms the submit; the second answers the error message.
        shell::Dialogs::queueResult(1);
        shell::Dialogs::queueResult(3);
        exam.view().epEfTrBtn3->click();
        QCOMPARE(shell::Dialogs::log().value(1), QStringLiteral("错误|发生错误！"));
        QVERIFY(exam.window->isVisible());
        QCOMPARE(exam.window->examMode(), ExamMode::New);
        QVERIFY(exam.window->KZTimeCounter1.isActive());
        // Both A6 and D2 are still NULL after the failed grading.
        QCOMPARE(exam.sql(QStringLiteral("SELECT ifnull(A6,'-')||ifnull(D2,'-') FROM tab_cj")), QStringLiteral("--"));
        // Once the bank takes it again, the same paper is graded.
        exam.dm->ADOCn1.execScript(QStringLiteral("DROP TRIGGER refuse"));
        shell::Dialogs::queueResult(1);
        exam.view().epEfTrBtn3->click();
        QCOMPARE(exam.window->examMode(), ExamMode::Old);
    }

    void reviewVoidsAndChecksAnswers()
    {
        Exam exam;
        giveTexts(exam.bank);
        exam.bank.openDirect()->exec(QStringLiteral("UPDATE tab_plan SET LeastMark=0"));
        exam.hooks = true;
        // Adds a type 74 row with F1 = 2; the review reports it as added by the candidate.
        QVERIFY(exam.start(QStringLiteral("INSERT INTO %1 (A1,A2,A2_1,A10,A13,F1) VALUES ('Z74','A',2,'010101',74,2);"
                                          "INSERT INTO tab_exer (a1,a15) VALUES ('Z74','名词');")));
        ExamView &v = exam.view();
        // B is the wrong answer for Q1, whose right answer is A.
        exam.click(QStringLiteral("B"));
        shell::Dialogs::queueResult(1);
        v.epEfTrBtn3->click();
        QCOMPARE(exam.window->examMode(), ExamMode::Old);
        // Q1: explanation, points, answer check.
        QVERIFY(v.epEfTrBtn4->isEnabled());
        QVERIFY(v.epEfTrBtn9->isEnabled());
        QString explained;
        // Reads the explanation text from the dialog the explanation button opens, then closes it
        // with result 1.
        shell::Dialogs::queue([&explained](QDialog &window) {
            explained = window.findChild<ui::DbRichView *>(QStringLiteral("Re"))->toPlainText();
            return 1;
        });
        v.epEfTrBtn4->click();
        app::RemoveWindowHooks();
        QCOMPARE(explained, QStringLiteral("解析一"));
        v.epEfTrBtn6->click();
        // The button toggles to show the answer panel, full width, with the candidate's answer in
        // Memo1 and the right one in Memo2.
        QCOMPARE(v.epEfTrBtn6->text(), QStringLiteral("返回"));
        QCOMPARE(v.Panel1->Panel2->width(), v.Panel1->width());
        QCOMPARE(v.Panel1->Panel2->Lb_answtip->text(), QStringLiteral("很遗憾，做错了，请继续努力！"));
        QCOMPARE(v.Panel1->Panel2->Memo1->toPlainText(), QStringLiteral("B"));
        QCOMPARE(v.Panel1->Panel2->Memo2->toPlainText(), QStringLiteral("A"));
        // Voiding in the review marks the paper and the bank; the answer panel shuts on the next question.
        QVERIFY(v.epEfTrBtn12->isEnabled());
        v.epEfTrBtn12->click();
        QCOMPARE(v.Label1->text(), QStringLiteral("本题已被您作废！"));
        QCOMPARE(v.epEfTrBtn12->text(), QStringLiteral("取消作废"));
        // Voiding writes the same F1 and E2 values into both the paper row and the bank row for
        // Q1.
        QCOMPARE(exam.sql(QStringLiteral("SELECT F1||E2||(SELECT f1||e2 FROM tab_answ WHERE a1='Q1') FROM %1 "
                                         "WHERE A1='Q1'")),
                 QStringLiteral("1zero1zero"));
        exam.press(3); // by type: Q1, Q3, Q2, Z74
        // Moving to another question closes the answer panel that was open.
        QVERIFY(!v.Panel1->Panel2->isOpen());
        QVERIFY(!v.epEfTrBtn4->isEnabled()); // Q2 has no explanation
        QVERIFY(!v.epEfTrBtn9->isEnabled()); // nor points
        exam.press(1);
        // Returning to Q1 keeps the void shown on the button.
        QCOMPARE(v.epEfTrBtn12->text(), QStringLiteral("取消作废"));
        v.epEfTrBtn12->click();
        QCOMPARE(v.Label1->text(), QStringLiteral("本题曾被作废，现已被您取消！"));
        // Cancelling the void resets the bank's f1 to 0.
        QCOMPARE(exam.sql(QStringLiteral("SELECT f1 FROM tab_answ WHERE a1='Q1'")), QStringLiteral("0"));
        // A type whose answer is never shown, added by the candidate.
        exam.press(4);
        // The answer button is disabled for type 74.
        QVERIFY(!v.epEfTrBtn6->isEnabled());
        QCOMPARE(v.Label1->text(), QStringLiteral("本题是您加入的题目！"));
    }

    void aPaperThatCannotBeMadeLeavesNothing_data()
    {
        QTest::addColumn<int>("subject");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        // Subject 3 has no questions at all.
        QTest::newRow("no questions") << 3 << ""
                                      << "错误|没有发现题目！";
        // Subject 1 without giveTexts: the draw succeeds but the paper cannot open.
        QTest::newRow("no question texts") << 1 << ""
                                           << "错误|无法打开试卷！";
        // A view already named tab_exam1 stops the paper table from being made.
        QTest::newRow("the table cannot be made") << 1 << "CREATE VIEW tab_exam1 AS SELECT 1"
                                                  << "错误|建立数据表时发生错误！";
        // A tab_tx1 with only an A1 column lets the draw start but makes it fail.
        QTest::newRow("the draw fails") << 1
                                        << "DROP TABLE tab_tx1; CREATE TABLE tab_tx1 (A1 INTEGER); "
                                           "INSERT INTO tab_tx1 VALUES (61)"
                                        << "错误|提取数据时发生错误！";
    }

    void aPaperThatCannotBeMadeLeavesNothing()
    {
        QFETCH(int, subject);
        QFETCH(QString, damage);
        QFETCH(QString, message);
        TestBank bank;
        bank::TDM1 dm(bank.appPath());
        // Only the draw-failure row gets texts, so that case reaches the draw.
        if (damage.contains(QLatin1String("tab_tx1")))
            giveTexts(bank);
        if (!damage.isEmpty())
            dm.ADOCn1.execScript(damage);
        // Answers the one error message each row shows.
        shell::Dialogs::queueResult(3);
        mnks(dm, subject, QStringLiteral("科目"), nullptr);
        QCOMPARE(shell::Dialogs::log(), QStringList{message});
        QCOMPARE(bank.scalar(QStringLiteral("SELECT count(*) FROM tab_cj")).toInt(), 0);
        QCOMPARE(bank.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND "
                                            "name LIKE 'tab_exam%'"))
                     .toInt(),
                 0);
        // mnks records the subject even when no paper can be made.
        QCOMPARE(pv().SubjectNo, subject);
    }

    // Without the pictures neither an exam nor a practice run can show a question: the message, then the program
    // ends and nothing else is shown.
    void missingPicturesEndTheProgram()
    {
        TestBank bank;
        giveTexts(bank);
        bank::TDM1 dm(bank.appPath());
        QTemporaryDir empty;
        ui::setPictureFolder(empty.path());
        // Restores the picture folder and clears the ending flag however the test leaves.
        const auto restore = qScopeGuard([] {
            ui::setPictureFolder(QStringLiteral(EXAMDESK_APPDIR "/pic"));
            shell::Dialogs::clearEnding();
        });
        const QStringList message{QStringLiteral("错误|无法提取资源文件！")};
        // Answers the missing-resource message.
        shell::Dialogs::queueResult(1);
        mnks(dm, 1, QStringLiteral("科目"), nullptr);
        QCOMPARE(shell::Dialogs::log(), message);
        QVERIFY(shell::Dialogs::ending());
        QCOMPARE(bank.scalar(QStringLiteral("SELECT count(*) FROM tab_cj")).toInt(), 0);

        shell::Dialogs::clearEnding();
        shell::Dialogs::clearLog();
        // The practice browser, given the subject-1 row 010101, meets the same missing pictures
        // with the same message and ending.
        practice::TFrmkmmc browser(dm);
        browser.show();
        QVERIFY(dm.Cn1Table_kmmc.locate(QStringLiteral("C1"), QStringLiteral("010101")));
        browser.DBGrid1->selectRow(dm.Cn1Table_kmmc.recNo() - 1);
        shell::Dialogs::queueResult(1);
        browser.epEfButton1Click(practice::PracticeMode::New);
        QCOMPARE(shell::Dialogs::log(), message);
        QVERIFY(shell::Dialogs::ending());
    }

    void theProgressBelongsToTheExamWindow()
    {
        TestBank bank;
        giveTexts(bank);
        bank::TDM1 dm(bank.appPath());
        bool checked = false;
        shell::Dialogs::queue([&](QDialog &dialog) {
            // Checked while the exam window is running: the progress window still exists but is
            // hidden, and its window is transient for the exam window.
            ui::TFrmProgress *progress = ui::FrmProgress();
            checked = progress && !progress->isVisible() && progress->windowHandle() &&
                      progress->windowHandle()->transientParent() == dialog.windowHandle();
            dialog.show();
            // Discards the paper to end the exam, so no tab_cj row remains.
            shell::Dialogs::queueResult(2); // 作废
            static_cast<TFrmExam &>(dialog).view()->epEfTrBtn7->click();
            return 0;
        });
        mnks(dm, 1, QStringLiteral("科目"), nullptr);
        QVERIFY(checked);
        QCOMPARE(bank.scalar(QStringLiteral("SELECT count(*) FROM tab_cj")).toInt(), 0);
    }

    // An exam the program never saw handed in is offered at the next exam of its subject: taken up with its answers
    // and its clock, thrown away for a new paper, or left alone.
    void anExamEndedWithoutHandingInIsOffered_data()
    {
        QTest::addColumn<int>("choice");
        QTest::newRow("确定: take it up") << 1;
        QTest::newRow("作废: a new paper") << 2;
        QTest::newRow("取消: neither") << 3;
    }
    void anExamEndedWithoutHandingInIsOffered()
    {
        QFETCH(int, choice);
        Exam exam;
        giveTexts(exam.bank);
        // Q1 is answered at 40 seconds and question 2 at 100 seconds.
        QVERIFY(exam.start());
        exam.click(QStringLiteral("A"));
        exam.tick(40);
        exam.press(2);
        exam.click(QStringLiteral("C"));
        exam.tick(60);
        exam.press(3); // the second answer is recorded at 100 seconds on the paper's clock
        const QString interrupted = exam.table;
        // Ends the window and TFrmExam without submitting, leaving the paper table and its tab_cj
        // row behind.
        exam.window.reset(); // the program ends here without the paper being handed in
        exam.dm.reset();

        bank::TDM1 dm(exam.bank.appPath());
        const std::optional<UnfinishedPaper> found = FindUnfinishedPaper(dm, 1);
        QVERIFY(found);
        QCOMPARE(found->table, interrupted);
        QCOMPARE(found->answered, 2);
        // The elapsed time found is that of the last stored answer, 100 seconds.
        QCOMPARE(found->elapsedSeconds, 100);
        QVERIFY(!FindUnfinishedPaper(dm, 2)); // another subject's exam offers nothing

        // The choice answers the question offering to go on with the unfinished paper.
        shell::Dialogs::queueResult(choice);
        bool shown = false;
        QString table, clock, answer;
        bool firstAnswered = false, secondAnswered = false;
        // Only 确定 and 作废 open an exam window; 取消 opens none.
        if (choice != 3)
            shell::Dialogs::queue([&](QDialog &dialog) {
                auto &window = static_cast<TFrmExam &>(dialog);
                dialog.show();
                shown = true;
                ExamView &v = *window.view();
                table = window.PaperTable;
                clock = v.epLb_time1->text();
                firstAnswered = imageOf(v.fcBG_th->button(0)) == v.ImgAnswered.toImage();
                secondAnswered = imageOf(v.fcBG_th->button(1)) == v.ImgAnswered.toImage();
                answer = v.Notebook1->answerText();
                return 0;
            });
        mnks(dm, 1, QStringLiteral("安全生产法律法规"), nullptr);
        QCOMPARE(shown, choice != 3);
        QVERIFY(shell::Dialogs::log().join(QLatin1Char('\n')).contains(QStringLiteral("继续上次未完成的考试？")));
        // Thrown away, its number is given to the new paper, which starts with no answer.
        QCOMPARE(exam.sql(QStringLiteral("SELECT count(*) FROM %1 WHERE E2_1<>''")),
                 choice == 2 ? QStringLiteral("0") : QStringLiteral("2"));
        // Whatever the choice, one paper is listed: the same row or its replacement.
        QCOMPARE(exam.sql(QStringLiteral("SELECT count(*) FROM tab_cj")), QStringLiteral("1"));
        if (choice == 1) {
            QCOMPARE(table, interrupted);
            // The resumed paper's clock starts from the 100 seconds it had.
            QCOMPARE(clock, bank::ClockTimeText(100));
            QVERIFY(firstAnswered && secondAnswered);
            QCOMPARE(answer, QStringLiteral("A"));
        } else if (choice == 2) {
            QVERIFY(!firstAnswered && !secondAnswered);
            QCOMPARE(exam.sql(QStringLiteral("SELECT A1 FROM tab_cj")), table);
        }
    }

    void bothScreenModesFit_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QSize>("screen");
        QTest::newRow("800 x 600") << "800" << QSize(800, 600);
        QTest::newRow("1024 x 768") << "1024" << QSize(1024, 768);
    }

    void bothScreenModesFit()
    {
        QFETCH(QString, mode);
        QFETCH(QSize, screen);
        // The 800 row builds the Compact layout, the 1024 row the Large one.
        pv().Screen = mode == QLatin1String("800") ? bank::ScreenMode::Compact : bank::ScreenMode::Large;
        Exam exam;
        addFullSubject(exam.bank);
        QVERIFY(exam.start());
        TFrmExam &w = *exam.window;
        QVERIFY(w.width() <= screen.width() && w.height() <= screen.height());
        const auto inside = [&w](QWidget *child) {
            return w.rect().contains(QRect(child->mapTo(&w, QPoint(0, 0)), child->size()));
        };
        for (QPushButton *b : w.findChildren<QPushButton *>()) {
            if (!b->isVisible())
                continue;
            QVERIFY2(inside(b), qPrintable(b->objectName()));
            // Each visible button is wide enough for its text in its own font.
            QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text()), qPrintable(b->objectName()));
        }
        ui::ButtonBoard &strip = *exam.view().fcBG_th;
        // The full subject's 100 questions each get a strip button, and every one must lie inside
        // the window and be enabled.
        QCOMPARE(strip.count(), 100);
        for (int i = 0; i < strip.count(); ++i)
            QVERIFY2(inside(strip.button(i)) && strip.button(i)->isEnabled(), qPrintable(QString::number(i + 1)));
        QVERIFY(inside(exam.view().epLb_time1));
    }

    // From the menu to the history: mnks, answering two questions, submitting, the review, and the paper listed
    // with its score; then its review again from the history.
    void anExamFromTheMenuToTheHistory()
    {
        TestBank bank;
        giveTexts(bank);
        bank.openDirect()->exec(QStringLiteral("UPDATE tab_plan SET LeastMark=1"));
        // Copies the menu file into the bank's pic folder before StartProgram.
        QDir(bank.appPath()).mkpath(QStringLiteral("pic"));
        QFile::copy(QStringLiteral(EXAMDESK_SOURCE_DIR "/data/main.menu"),
                    bank.appPath() + QStringLiteral("pic/main.menu"));
        shell::Desktop::setScreen(QSize(1024, 768));
        auto program = app::StartProgram(bank::Folders::portable(bank.appPath()));
        QVERIFY(program);
        // Points the pictures back at the application's folder after the program starts.
        ui::setPictureFolder(QStringLiteral(EXAMDESK_APPDIR "/pic"));
        bool took = false;
        const auto take = [&](TFrmExam &exam) {
            exam.show();
            ExamView &v = *exam.view();
            ui::AnswerPad &pad = *v.Notebook1;
            // Option 0 is A, right for Q1; the next button moves on, and option 1, B, is wrong for
            // Q3.
            pad.option(pad.page(), 0)->click(); // Q1: A, right
            v.epEfTrBtn2->click();
            pad.option(pad.page(), 1)->click(); // Q3: B, wrong
            // 754 seconds is 12 min 34 s, the 0:12:34 checked in the review and the history.
            bank::Clock::advance(754);
            exam.KZTimeCounter1Timer();
            shell::Dialogs::queueResult(1);
            v.epEfTrBtn3->click();
            QCOMPARE(exam.examMode(), ExamMode::Old);
            QCOMPARE(v.Lb_zfs->text(), QStringLiteral("得分：1 分"));
            QCOMPARE(v.epLb_time2->text(), QStringLiteral("0:12:34"));
            v.epEfTrBtn7->click();
            took = true;
        };
        shell::Dialogs::queue([&](QDialog &dialog) {
            take(static_cast<TFrmExam &>(dialog));
            return 0;
        });
        // The mnks command starts the exam from the menu; take runs inside the exam window.
        program->start->ShockwaveFlash1FSCommand(QStringLiteral("mnks"));
        QVERIFY2(took, qPrintable(shell::Dialogs::log().join(QLatin1Char('\n'))));
        QCOMPARE(pv().SubjectNo, 1);
        // The answers counted as study: two answers today, one wrong, and the exam's time.
        QCOMPARE(bank.scalar(QStringLiteral("SELECT A2||' '||A3||' '||D1 FROM tab_rz")).toString(),
                 QStringLiteral("2 1 00:12:34"));

        bool reviewed = false;
        const auto history = [&](TFrmCheck &check) {
            check.show();
            // The history grid has one row, with score 1 and time 0:12:34.
            QCOMPARE(check.DBGrid1->model()->rowCount(), 1);
            QCOMPARE(check.DBGrid1->model()->index(0, 1).data().toString(), QStringLiteral("1"));
            QCOMPARE(check.DBGrid1->model()->index(0, 2).data().toString(), QStringLiteral("0:12:34"));
            QCOMPARE(check.epNumPanel1->intValue(), 1);
            QCOMPARE(check.epNumPanel2->intValue(), 0);
            QCOMPARE(check.epNumPanel3->intValue(), 1);
            shell::Dialogs::queue([&](QDialog &dialog) {
                auto &exam = static_cast<TFrmExam &>(dialog);
                exam.show();
                reviewed =
                    exam.examMode() == ExamMode::Old && exam.view()->Lb_zfs->text() == QStringLiteral("得分：1 分") &&
                    exam.view()->fcBG_th->button(1)->normalPicture().toImage() == exam.view()->ImgWrong.toImage();
                exam.view()->epEfTrBtn7->click();
                return 0;
            });
            // SpeedButton2 opens the selected paper's review; the history window stays open after
            // it closes.
            check.SpeedButton2->click();
            QVERIFY(check.isVisible());
        };
        shell::Dialogs::queue([&](QDialog &dialog) {
            history(static_cast<TFrmCheck &>(dialog));
            dialog.close();
            return 0;
        });
        program->start->ShockwaveFlash1FSCommand(QStringLiteral("cj"));
        QVERIFY(reviewed);
        // Clears the screen size set for this test.
        shell::Desktop::setScreen(QSize());
    }
};

EXAMDESK_TEST_MAIN(TestExamWindow)
#include "tst_examwindow.moc"
