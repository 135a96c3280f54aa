/*
 * Drives the practice window TFrmLxxt through its own buttons, keys and timer, then checks what it
 * writes to the test bank. Run builds a TestBank, a TDM1 over it and the window, loads a chapter
 * set and shows the window. Modal windows and messages are answered ahead of time through
 * shell::Dialogs, and the log of shown messages is compared afterwards. The clock is fixed for
 * each test, and cleanup fails the test if a queued answer was never used. The last test starts
 * the whole program from a menu command and follows one run into the day log and the chapter
 * counters.
 */
#include "app/Program.h"
#include "app/TFrmStart.h"
#include "bank/domain/ProgramValues.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Clock.h"
#include "bank/engine/Database.h"
#include "bank/engine/Dataset.h"
#include "bank/files/DataFolder.h"
#include "common/TestBank.h"
#include "common/TestMain.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/shell/Desktop.h"
#include "platform/shell/Dialogs.h"
#include "practice/PracticeSelection.h"
#include "practice/win/TFrmBj.h"
#include "practice/win/TFrmJx.h"
#include "practice/win/TFrmLxxt.h"
#include "practice/win/TFrmkmmc.h"
#include "ui/AnswerPad.h"
#include "ui/AnswerPanel.h"
#include "ui/ButtonBoards.h"
#include "ui/DbRichView.h"
#include "ui/PictureButton.h"
#include "ui/Pictures.h"
#include "ui/QuestionTextPanes.h"
#include "ui/QuestionView.h"
#include "ui/TimeGauge.h"
#include "ui/WindowOpeners.h"

#include <QFile>
#include <QLCDNumber>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

using namespace practice;
using bank::pv;

namespace {

// A bank with `count` single-choice questions P001.. under section 010102 (besides the test bank's own), their
// texts in tab_exer.
void addQuestions(TestBank &bank, int count, int type = 61, int options = 4,
                  const QString &prefix = QStringLiteral("P"))
{
    // All rows go in under one transaction, committed at the end.
    auto db = bank.openDirect();
    bank::Transaction tx(*db);
    for (int i = 1; i <= count; ++i) {
        // The id is the prefix plus a three-digit number: i = 7 with prefix P gives P007.
        const QString id = prefix + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        // Multiple-choice questions (type 65) get the answer ABD, every other type gets A. xx = i
        // keeps the added questions in the order they were made.
        db->exec(
            QStringLiteral("INSERT INTO tab_answ (a1,a2,a2_1,a10,a13,f1,xx) VALUES (?,?,?,?,?,0,?)"),
            {id, type == 65 ? QStringLiteral("ABD") : QStringLiteral("A"), options, QStringLiteral("010102"), type, i});
        // Odd-numbered questions get an explanation (jx) and even ones none.
        db->exec(QStringLiteral("INSERT INTO tab_exer (a1,a15,jx) VALUES (?,?,?)"),
                 {id, richtext::plainToRtf(QStringLiteral("题目 ") + id),
                  i % 2 ? QVariant(QByteArrayLiteral("jx")) : QVariant()});
    }
    tx.commit();
}

// The members are destroyed in reverse order: the window goes first, then the data model it refers
// to, then the bank under both.
struct Run
{
    TestBank bank;
    std::unique_ptr<bank::TDM1> dm;
    std::unique_ptr<TFrmLxxt> window;

    // Opens a run over a chapter in a mode and shows it.
    bool start(const QString &chapter = QStringLiteral("010102"), PracticeMode mode = PracticeMode::New)
    {
        dm = std::make_unique<bank::TDM1>(bank.appPath());
        window = std::make_unique<TFrmLxxt>(*dm);
        // An empty set returns false and the window is never shown.
        if (!window->LoadQuestionSet(ChapterPracticeSql(chapter, mode)))
            return false;
        window->show();
        return true;
    }
    ui::QuestionView &view() { return *window->view(); }
    ui::AnswerPad &pad() { return *view().Notebook1; }
    // The index counts from 0 within the current group of the number board.
    void pressNumber(int index) { view().fcBG_th->press(index); }
    void pressOptions(const QString &letters)
    {
        // Letter A presses option 0, B option 1, and so on.
        for (const QChar c : letters)
            pad().option(pad().page(), c.unicode() - u'A')->click();
    }
    QString labels(std::initializer_list<QLabel *> list)
    {
        QStringList texts;
        for (QLabel *l : list)
            texts << l->text();
        return texts.join(QLatin1Char(' '));
    }
};

} // namespace

class TestPracticeWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Both settings hold for every test in the class.
        ui::setPictureFolder(QStringLiteral(EXAMDESK_APPDIR "/pic"));
        ui::AnswerPanel::setStepDelay(0);
    }

    void init()
    {
        // Every test sees the same moment, so the day log date checked in
        // aRunFromTheMenuCountsIntoTheLog is 2026-12-13.
        bank::Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
        pv() = bank::ProgramValues();
        pv().Screen = bank::ScreenMode::Large;
    }

    void cleanup()
    {
        bank::Clock::setFixed(QDateTime());
        // An answer still queued means a window or message the test expected never opened.
        QVERIFY2(!shell::Dialogs::hasQueued(), "a queued answer was not used");
        shell::Dialogs::clearQueue();
        shell::Dialogs::clearLog();
    }

    void groupsOfTwenty_data()
    {
        QTest::addColumn<int>("count");
        // "2 21 1 20" reads: two groups, 21 questions, group 1 shown, 20 number buttons enabled.
        QTest::addColumn<QStringList>("lines"); // "groups questions group enabled-buttons" after each next group
        QTest::newRow("20") << 20 << QStringList{"1 20 1 20"};
        QTest::newRow("21") << 21 << QStringList{"2 21 1 20", "2 21 2 1"};
        QTest::newRow("45") << 45 << QStringList{"3 45 1 20", "3 45 2 20", "3 45 3 5"};
    }

    void groupsOfTwenty()
    {
        QFETCH(int, count);
        QFETCH(QStringList, lines);
        Run run;
        // The bank's own questions of 010102 are removed, so the set holds exactly P001 onward.
        run.bank.openDirect()->exec(QStringLiteral("DELETE FROM tab_answ WHERE a10='010102'"));
        addQuestions(run.bank, count);
        QVERIFY(run.start());
        ui::QuestionView &v = run.view();
        for (int g = 0; g < lines.size(); ++g) {
            int enabled = 0;
            // Each number board has 20 buttons. Only those holding a question of the group are
            // enabled.
            for (int i = 0; i < 20; ++i)
                enabled += v.fcBG_th->button(i)->isEnabled();
            QCOMPARE(
                QStringLiteral("%1 %2").arg(run.labels({v.groupsLabel, v.questionsLabel, v.groupLabel})).arg(enabled),
                lines[g]);
            // The first question of every group is number 1 of its group, and the run's record g * 20 + 1.
            QCOMPARE(v.Label12->text(), QStringLiteral("1"));
            // CurrentRecNo counts from 1 over the whole run.
            QCOMPARE(run.window->CurrentRecNo, g * 20 + 1);
            // FlatSpeedButton1 opens the previous group and FlatSpeedButton2 the next one.
            QCOMPARE(v.FlatSpeedButton1->isEnabled(), g > 0);
            QCOMPARE(v.FlatSpeedButton2->isEnabled(), g + 1 < lines.size());
            if (g + 1 < lines.size())
                v.FlatSpeedButton2->click();
        }
        // Positions count within the group; "下一题" past the group's end opens the next group, "上一题" at
        // a group's start goes back to the question before it.
        if (lines.size() > 1) {
            // Clicking back once per later group returns to group 1.
            for (int g = 1; g < lines.size(); ++g)
                v.FlatSpeedButton1->click();
            // Button 19 is the 20th question of group 1, the run's record 20.
            run.pressNumber(19);
            QCOMPARE(v.Label12->text(), QStringLiteral("20"));
            // The next-question button on record 20 moves to record 21, the first question of
            // group 2.
            v.epEfTrBtn2->click();
            QCOMPARE(run.window->CurrentRecNo, 21);
            QCOMPARE(v.groupLabel->text(), QStringLiteral("2"));
            v.epEfTrBtn1->click();
            QCOMPARE(run.window->CurrentRecNo, 20);
            QCOMPARE(v.groupLabel->text(), QStringLiteral("1"));
        }
        run.window->close();
    }

    void storedRunAnswerPressesItsOptions()
    {
        Run run;
        // Two multiple-choice questions with four options, P001 and P002, follow Q3.
        addQuestions(run.bank, 2, 65, 4);
        QVERIFY(run.start(QStringLiteral("010102")));
        ui::QuestionView &v = run.view();
        QCOMPARE(run.window->CurrentRecNo, 1);
        // Q3 (single choice) comes first; the multiple-choice questions follow.
        run.pressNumber(1);
        QCOMPARE(run.pad().page(), bank::AnswerPage::Multiple);
        QVERIFY(!run.pad().option(bank::AnswerPage::Multiple, 4)->isVisible()); // 4 options hide E and F
        QVERIFY(!run.pad().option(bank::AnswerPage::Multiple, 5)->isVisible());
        // The options are pressed in the order D, B, A. The mark is stored when the run moves to
        // another question, letters sorted as ABD.
        run.pressOptions(QStringLiteral("DBA"));
        run.pressNumber(2);
        QCOMPARE(run.bank.scalar(QStringLiteral("SELECT e2_1 FROM tab_answ WHERE a1='P001'")).toString(),
                 QStringLiteral("ABD"));
        QCOMPARE(v.fcBG_th->button(1)->normalPicture().toImage(), v.ImgRight.toImage());
        run.pressNumber(1);
        QCOMPARE(run.pad().answerText(), QStringLiteral("ABD"));
        const auto pressed = run.pad().pressed();
        // The pad holds six options A to F. A, B and D are down.
        QCOMPARE(QList<bool>(pressed.begin(), pressed.end()), QList<bool>({true, true, false, true, false, false}));
        // Releasing every option and moving away empties the mark; the count stays.
        run.pressOptions(QStringLiteral("ABD"));
        // Moving away stores the empty mark, while the answer count e3 keeps the 1 it already had.
        run.pressNumber(0);
        QCOMPARE(run.bank.scalar(QStringLiteral("SELECT e2_1||'/'||e3 FROM tab_answ WHERE a1='P001'")).toString(),
                 QStringLiteral("/1"));
        QCOMPARE(v.fcBG_th->button(1)->normalPicture().toImage(), v.ImgUp.toImage());
        run.window->close();
    }

    void finishAnswerPanelAndButtons()
    {
        Run run;
        // T74 is a type-74 question with two options. Q3 gets the explanation "expl".
        run.bank.openDirect()->execScript(
            QStringLiteral("INSERT INTO tab_answ (a1,a2,a2_1,a10,a13,f1,xx) VALUES ('T74','A',2,'010102',74,0,9);"
                           "INSERT INTO tab_exer (a1,a15,jx) VALUES ('Q3',NULL,'expl'),('T74',NULL,NULL);"));
        // The points window is part of this build: its button follows the question.
        ui::openers().questionPoints = [](QWidget *, const QString &) { return true; };
        QVERIFY(run.start());
        ui::QuestionView &v = run.view();
        QVERIFY(!v.epEfTrBtn6->isEnabled());
        QVERIFY(!run.window->epEfTrBtn4->isEnabled());
        // The answer 3 closes the message that finishing with an empty pad raises.
        shell::Dialogs::queueResult(3);
        v.epEfTrBtn3->click(); // nothing on the pad
        QCOMPARE(shell::Dialogs::log().value(0), QStringLiteral("提示|请先做出答案！"));
        run.pressOptions(QStringLiteral("B"));
        // B is a wrong answer to Q3. The answer panel below shows its right answer, C.
        v.epEfTrBtn3->click();
        QVERIFY(v.epEfTrBtn6->isEnabled());
        QVERIFY(run.window->epEfTrBtn4->isEnabled()); // Q3 has an explanation
        QVERIFY(run.window->epEfTrBtn9->isEnabled()); // and a knowledge point
        ui::openers().questionPoints = {};
        QString explained;
        QString record;
        // The explanation window is read while it is open, and the answer 1 closes it.
        shell::Dialogs::queue([&](QDialog &window) {
            explained = static_cast<TFrmJx &>(window).Re->toPlainText();
            record = static_cast<TFrmJx &>(window).m_record->text();
            return 1;
        });
        run.window->epEfTrBtn4->click();
        QCOMPARE(explained, QStringLiteral("expl"));
        // Under it, the candidate's record of the question: the wrong B just given.
        QVERIFY(record.contains(QStringLiteral("共答 1 次，答错 1 次")));
        QVERIFY(record.contains(QStringLiteral("<b>B</b>（1 次）")));
        // A wrong finished answer gives the number button the ImgDownWrong picture when pressed.
        QCOMPARE(v.fcBG_th->button(0)->pressedPicture().toImage(), v.ImgDownWrong.toImage());

        // The answer button opens the panel across the whole text pane and turns into 返回. A second
        // click closes the panel, and a third opens it again before the move below.
        v.epEfTrBtn6->click();
        QCOMPARE(v.epEfTrBtn6->text(), QStringLiteral("返回"));
        QVERIFY(v.Panel1->Panel2->isOpen());
        QCOMPARE(v.Panel1->Panel2->width(), v.Panel1->width());
        QCOMPARE(v.Panel1->Panel2->Lb_answtip->text(), QStringLiteral("很遗憾，做错了，请继续努力！"));
        QCOMPARE(v.Panel1->Panel2->Memo2->toPlainText(), QStringLiteral("C"));
        v.epEfTrBtn6->click();
        QVERIFY(!v.Panel1->Panel2->isOpen());
        v.epEfTrBtn6->click();
        // Another question shuts the panel at once; type 74 has no pad and never offers the answer.
        run.pressNumber(1);
        QVERIFY(!v.Panel1->Panel2->isOpen());
        QCOMPARE(v.epEfTrBtn6->text(), QStringLiteral("答案"));
        QVERIFY(!run.pad().isEnabled());
        // Finishing T74 also raises a message, answered here with 3.
        shell::Dialogs::queueResult(3);
        v.epEfTrBtn3->click();
        QVERIFY(!v.epEfTrBtn6->isEnabled());
        run.window->close();
    }

    void stateLinesFollowTheQuestionOnShow()
    {
        // A question the candidate wrote, one the candidate edited, and a shipped one: each shows its own lines,
        // and moving on never leaves the last question's line behind.
        Run run;
        run.bank.openDirect()->exec(QStringLiteral("DELETE FROM tab_answ WHERE a10='010102'"));
        addQuestions(run.bank, 3);
        // f1=2 marks a question the candidate wrote, and ecount=1 one the candidate edited.
        run.bank.openDirect()->execScript(QStringLiteral("UPDATE tab_answ SET f1=2 WHERE a1='P001';"
                                                         "UPDATE tab_answ SET ecount=1 WHERE a1='P002';"));
        QVERIFY(run.start());
        ui::QuestionView &v = run.view();
        const QStringList expected{QStringLiteral("本题是您加入的题目！|"), QStringLiteral("|本题被您修改过"),
                                   QStringLiteral("|")};
        // Going back to P001 and P003 after other questions shows that each question replaces both
        // lines.
        for (int i : {0, 1, 2, 0, 2}) {
            run.pressNumber(i);
            QCOMPARE(v.Label21->text() + QLatin1Char('|') + v.Label24->text(), expected.at(i));
        }
        run.window->close();
    }

    void stemKeepsTheDraggedHeights()
    {
        Run run;
        QString longText = QStringLiteral("{\\rtf1 ");
        for (int i = 1; i <= 10; ++i)
            longText += QStringLiteral("line %1\\par ").arg(i);
        longText += QLatin1Char('}');
        // Three parts of one case share the stem in tab_title. The third part's text is ten RTF
        // lines long.
        run.bank.openDirect()->execScript(
            QStringLiteral(
                "INSERT INTO tab_answ (a1,a2,a2_1,a10,a13,f1,xx) VALUES ('CASE000000000001-1','A',4,'010102',66,0,2),"
                " ('CASE000000000001-2','B',4,'010102',66,0,3), ('CASE000000000001-3','C',5,'010102',66,0,4);"
                "INSERT INTO tab_title (A1,a15) VALUES ('CASE000000000001','stem');"
                "INSERT INTO tab_exer (a1,a15) VALUES ('CASE000000000001-1','one'),('CASE000000000001-2','two'),"
                " ('CASE000000000001-3','%1');")
                .arg(longText));
        QVERIFY(run.start());
        ui::QuestionTextPanes &panes = *run.view().Panel1;
        // Q3 comes first and, being no case part, has no lower pane.
        QCOMPARE(panes.lowerHeight(), 0);
        // A long question below a short case takes the room the case leaves, so nothing of it needs scrolling.
        run.pressNumber(3);
        QVERIFY2(panes.lowerHeight() > 150, qPrintable(QString::number(panes.lowerHeight())));
        QCOMPARE(panes.Re2->verticalScrollBar()->maximum(), 0);
        QVERIFY(panes.Re1->height() >= 40);
        // A short one opens at the default height.
        run.pressNumber(1);
        QCOMPARE(panes.lowerHeight(), 150);
        QCOMPARE(panes.Re1->toPlainText(), QStringLiteral("stem"));
        QCOMPARE(panes.Re2->toPlainText(), QStringLiteral("one"));
        // A height dragged on one part carries over to the next part of the same case.
        panes.setLowerHeight(90);
        run.pressNumber(2);
        QCOMPARE(panes.lowerHeight(), 90);
        QCOMPARE(panes.Re2->toPlainText(), QStringLiteral("two"));
        // Going back to Q3 closes the lower pane again.
        run.pressNumber(0);
        QCOMPARE(panes.lowerHeight(), 0);
        run.window->close();
    }

    void keysActOnTheirPagesOnly()
    {
        Run run;
        run.bank.openDirect()->execScript(
            QStringLiteral("INSERT INTO tab_answ (a1,a2,a2_1,a10,a13,f1,xx) VALUES ('C1','AB',4,'010102',66,0,2),"
                           " ('S2','B',4,'010102',61,0,3)"));
        QVERIFY(run.start());
        // Q3 single choice: B presses, C moves the choice, Enter goes to the next question.
        QTest::keyClick(run.window.get(), Qt::Key_B);
        QTest::keyClick(run.window.get(), Qt::Key_C);
        QCOMPARE(run.pad().answerText(), QStringLiteral("C"));
        QTest::keyClick(run.window.get(), Qt::Key_Return);
        QCOMPARE(run.window->CurrentRecNo, 2);
        // S2 then C1 (type 66): on the comprehensive page no key does anything.
        QTest::keyClick(run.window.get(), Qt::Key_Return);
        QCOMPARE(run.pad().page(), bank::AnswerPage::Comprehensive);
        QTest::keyClick(run.window.get(), Qt::Key_A);
        QTest::keyClick(run.window.get(), Qt::Key_Backspace);
        QCOMPARE(run.pad().answerText(), QString());
        QCOMPARE(run.window->CurrentRecNo, 3);
        run.window->close();
    }

    void timerRunsOutAndMarksTheQuestion()
    {
        Run run;
        QVERIFY(run.start());
        // 600 ms ticks: 100 ticks make the one minute, 600 × 100 = 60000 ms.
        QCOMPARE(run.window->Timer1.interval(), 600); // one minute of answer time for single choice
        ui::TimeGauge &gauge = *run.view().epIndiGauge1;
        for (int i = 0; i < 66; ++i)
            run.window->Timer1Timer();
        // After 66 ticks, about 40 seconds, the gauge has turned red.
        QVERIFY(gauge.isRed());
        // The 100th tick ends the time. Its message is answered with 3, the timer stops, and Q3's
        // csbs becomes Y.
        shell::Dialogs::queueResult(3);
        for (int i = 66; i < 100; ++i)
            run.window->Timer1Timer();
        QCOMPARE(shell::Dialogs::log(), QStringList{QStringLiteral("提示|到时间了")});
        QVERIFY(!run.window->Timer1.isActive());
        QCOMPARE(run.bank.scalar(QStringLiteral("SELECT csbs FROM tab_answ WHERE a1='Q3'")).toString(),
                 QStringLiteral("Y"));
        run.window->close();
    }

    // Each type has its answer time; a type the settings do not list has one minute, and a time of 0 none.
    void answerTimePerType_data()
    {
        // Each entry lines up with AnswerTypeCodes: 900 is type 61's time and 1200 type 65's.
        QTest::addColumn<QList<int>>("ticks"); // for types 61 and 65
        QTest::addColumn<int>("interval");     // 0: no timer
        QTest::newRow("set") << QList<int>{900, 1200} << 900;
        QTest::newRow("zero") << QList<int>{0, 1200} << 0;
        QTest::newRow("type not listed") << QList<int>{} << 600;
    }

    void answerTimePerType()
    {
        QFETCH(QList<int>, ticks);
        QFETCH(int, interval);
        pv().AnswerTicks = ticks;
        pv().AnswerTypeCodes = ticks.isEmpty() ? QList<int>{} : QList<int>{61, 65};
        Run run;
        QVERIFY(run.start());
        // The first question is type 61, so its entry sets the timer.
        QCOMPARE(run.dm->Cn1Query_tm.intValue(QStringLiteral("a13")), 61);
        QCOMPARE(run.window->Timer1.isActive(), interval > 0);
        if (interval > 0)
            QCOMPARE(run.window->Timer1.interval(), interval);
        run.window->close();
    }

    // The answer time stands still while a message of the run is open: the message stays as it was.
    void theAnswerTimerWaitsForAMessage()
    {
        Run run;
        QVERIFY(run.start());
        ui::TimeGauge &gauge = *run.view().epIndiGauge1;
        int progressInside = -1;
        // While the message is open, 200 ticks arrive and must not move the gauge.
        shell::Dialogs::queue([&](QDialog &) {
            for (int i = 0; i < 200; ++i)
                run.window->Timer1Timer();
            progressInside = gauge.progress();
            return 1;
        });
        run.view().epEfTrBtn3->click(); // 完成 with nothing pressed
        QCOMPARE(progressInside, 0);
        QCOMPARE(shell::Dialogs::log(), QStringList{QStringLiteral("提示|请先做出答案！")});
        // The timer is still running after the message closes.
        QVERIFY(run.window->Timer1.isActive());
        run.window->close();
    }

    // Cancelling a voiding gives the question back its state: the bank's own 0, a question the candidate wrote 2.
    void voidingAndCancelling()
    {
        Run run;
        // With this prefix the added question's id is US01010261400001.
        addQuestions(run.bank, 1, 61, 4, QStringLiteral("US01010261400"));
        run.bank.openDirect()->exec(QStringLiteral("UPDATE tab_answ SET f1=2 WHERE a1='US01010261400001'"));
        QVERIFY(run.start());
        QPushButton *button = run.window->epEfTrBtn10;
        for (int i = 0; i < 2; ++i) {
            run.pressNumber(i);
            const QString id = run.dm->Cn1Query_tm.text(QStringLiteral("a1"));
            // Cancelling restores Q3 to f1 0 and the candidate's question to f1 2.
            const QString before = id == QStringLiteral("Q3") ? QStringLiteral("0") : QStringLiteral("2");
            const QString f1 = QStringLiteral("SELECT f1||e2 FROM tab_answ WHERE a1='%1'").arg(id);
            button->click();
            QCOMPARE(run.view().Label21->text(), QStringLiteral("本题已被您作废！"));
            QCOMPARE(button->text(), QStringLiteral("取消作废"));
            // Voiding sets f1 to 1 and the stored answer e2 to zero.
            QCOMPARE(run.bank.scalar(f1).toString(), QStringLiteral("1zero"));
            button->click();
            QCOMPARE(run.view().Label21->text(), QStringLiteral("本题曾被作废，现已被您取消！"));
            // Cancelling gives f1 back but leaves e2 at zero.
            QCOMPARE(run.bank.scalar(f1).toString(), before + QStringLiteral("zero"));
        }
        run.window->close();
    }

    void closingCountsOnlyWhatIsOnThePad()
    {
        // The count of day log rows, then section 010102's answer count D1.
        const auto counters = [](const TestBank &bank) {
            return bank
                .scalar(QStringLiteral("SELECT (SELECT count(*) FROM tab_rz)||'/'||D1 FROM tab_kmmc "
                                       "WHERE C1='010102'"))
                .toString();
        };
        {
            Run run;
            QVERIFY(run.start());
            run.window->close();
            // Closing without touching the pad logs nothing and counts nothing.
            QCOMPARE(counters(run.bank), QStringLiteral("0/0"));
        }
        Run run;
        QVERIFY(run.start());
        // C is Q3's right answer, pressed but never finished with 完成.
        run.pressOptions(QStringLiteral("C"));
        // The 75 seconds show in the log as 00:01:15.
        bank::Clock::advance(75);
        run.window->close();
        QCOMPARE(counters(run.bank), QStringLiteral("1/1"));
        QCOMPARE(run.bank.scalar(QStringLiteral("SELECT A2||'/'||A3||'/'||D1 FROM tab_rz")).toString(),
                 QStringLiteral("1/0/00:01:15"));
        QCOMPARE(run.bank.scalar(QStringLiteral("SELECT C6 FROM tab_kmmc WHERE C1='010102'")).toString(),
                 QStringLiteral("100.00"));
    }

    void notesAreSavedAsTyped()
    {
        Run run;
        QVERIFY(run.start());
        // Quotes, a line break and 10000 more characters must come back exactly as typed.
        const QString note = QStringLiteral("它's \"引号\"\n第二行") + QString(10000, QLatin1Char('x'));
        shell::Dialogs::queue([&](QDialog &dialog) {
            auto &window = static_cast<TFrmBj &>(dialog);
            window.DBMemo1->setPlainText(note);
            // The note window closes itself. The returned 0 is only the dialog's result.
            dialog.close();
            return 0;
        });
        run.window->epEfTrBtn5->click();
        QCOMPARE(run.window->epEfTrBtn5->text(), QStringLiteral("有内容"));
        QCOMPARE(run.bank.scalar(QStringLiteral("SELECT a14 FROM tab_answ WHERE a1='Q3'")).toString(), note);
        shell::Dialogs::queue([&](QDialog &dialog) {
            static_cast<TFrmBj &>(dialog).DBMemo1->setPlainText(QStringLiteral("   "));
            dialog.close();
            return 0;
        });
        run.window->epEfTrBtn5->click();
        // A note of spaces is saved as typed, but the button shows 笔记 as for no note.
        QCOMPARE(run.window->epEfTrBtn5->text(), QStringLiteral("笔记"));
        QCOMPARE(run.bank.scalar(QStringLiteral("SELECT a14 FROM tab_answ WHERE a1='Q3'")).toString(),
                 QStringLiteral("   "));
        run.window->close();
    }

    // From the menu command to the day log: lx, a chapter, a new-question run with one answer, closing.
    void aRunFromTheMenuCountsIntoTheLog()
    {
        TestBank bank;
        QDir(bank.appPath()).mkpath(QStringLiteral("pic"));
        // The program reads its menu from the pic folder under the bank's path.
        QFile::copy(QStringLiteral(EXAMDESK_SOURCE_DIR "/data/main.menu"),
                    bank.appPath() + QStringLiteral("pic/main.menu"));
        shell::Desktop::setScreen(QSize(1024, 768));
        // The whole program starts on the test bank's folder, laid out as a portable install.
        auto program = app::StartProgram(bank::Folders::portable(bank.appPath()));
        QVERIFY(program);
        // Once the program is running, the picture folder is set to the build's pic folder again.
        ui::setPictureFolder(QStringLiteral(EXAMDESK_APPDIR "/pic"));
        bool ran = false;
        // QCOMPARE returns on failure, so the checks run in a function of their own inside the responder.
        const auto browse = [&](QDialog &dialog) {
            auto &browser = static_cast<TFrmkmmc &>(dialog);
            browser.show();
            QCOMPARE(browser.epNum_all->intValue(), 4);
            // locate moves the table to 010101. recNo counts from 1, so the grid row is recNo - 1,
            // or -1 when the code is not found.
            const int row = program->dm->Cn1Table_kmmc.locate(QStringLiteral("C1"), QStringLiteral("010101"))
                                ? program->dm->Cn1Table_kmmc.recNo() - 1
                                : -1;
            browser.DBGrid1->selectRow(row);
            // This answer is queued only once the browser is open, so it goes to the practice
            // window that SpeedButton1 opens.
            shell::Dialogs::queue([&](QDialog &practice) {
                auto &run = static_cast<TFrmLxxt &>(practice);
                run.show();
                ui::AnswerPad &pad = *run.view()->Notebook1;
                // Option A is Q1's right answer, so the run ends with one answer, none wrong.
                pad.option(pad.page(), 0)->click(); // Q1: A, right
                run.view()->epEfTrBtn3->click();
                run.close();
                ran = true;
                return 0;
            });
            browser.SpeedButton1->click();
            QCOMPARE(browser.epNum_ok->intValue(), 1);
            QCOMPARE(browser.Lb_fs->text(), QStringLiteral("100.00"));
            QCOMPARE(browser.LastChapterCode, QStringLiteral("010101"));
            // The empty-set message of a mode.
            shell::Dialogs::queueResult(3);
            browser.SpeedButton2->click();
            QCOMPARE(shell::Dialogs::log().last(), QStringLiteral("提示|本章节下没有错题！"));
        };
        // The outer answer goes to the chapter browser that the lx command opens. It runs the
        // checks, then closes the browser.
        shell::Dialogs::queue([&](QDialog &dialog) {
            browse(dialog);
            dialog.close();
            return 0;
        });
        program->start->ShockwaveFlash1FSCommand(QStringLiteral("lx"));
        QVERIFY(ran);
        // One day log row for the fixed date, holding the single right answer.
        QCOMPARE(bank.scalar(QStringLiteral("SELECT A1||' '||A2||' '||A3||' '||B1||' '||B2 FROM tab_rz")).toString(),
                 QStringLiteral("2026-12-13 1 0 1 0"));
        // The answer counts in section 010101 and in every level above it, up to the row of all
        // subjects.
        QCOMPARE(bank.scalar(QStringLiteral("SELECT group_concat(C1||':'||C4||'/'||D1, ' ') FROM tab_kmmc "
                                            "WHERE D1>0"))
                     .toString(),
                 QStringLiteral("0:1/1 01:1/1 0101:1/1 010101:1/1"));
        QCOMPARE(
            bank.scalar(QStringLiteral("SELECT group_concat(ftid||':'||q1||q2||q4, ' ') FROM tab_rule")).toString(),
            QStringLiteral("01010100001:110 01010100002:110 02010100001:000"));
        // The screen size goes back to its default for the tests after this one.
        shell::Desktop::setScreen(QSize());
    }

    void compactLayoutFits()
    {
        // In compact mode the window must fit an 800 × 600 screen.
        pv().Screen = bank::ScreenMode::Compact;
        Run run;
        QVERIFY(run.start());
        QVERIFY(run.window->width() <= 800 && run.window->height() <= 600);
        // Every button of the row is inside the window and shows its caption whole.
        for (QPushButton *b : run.window->findChildren<QPushButton *>()) {
            if (!b->isVisible())
                continue;
            const QRect r(b->mapTo(run.window.get(), QPoint(0, 0)), b->size());
            QVERIFY2(run.window->rect().contains(r), qPrintable(b->objectName()));
            QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text()), qPrintable(b->objectName()));
        }
        run.window->close();
    }
};

EXAMDESK_TEST_MAIN(TestPracticeWindow)
#include "tst_practicewindow.moc"
