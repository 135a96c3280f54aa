#include "bank/domain/AnswerCode.h"
#include "bank/domain/Schema.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Clock.h"
#include "bank/engine/Database.h"
#include "common/TestBank.h"
#include "common/TestMain.h"
#include "study/AnswerRecording.h"

#include <iterator>

using namespace bank;
using namespace study;

namespace {

// The snapshot of everything one recorded answer may touch.
QString bankState(const TestBank &bank)
{
    auto db = bank.openDirect();
    QStringList parts;
    for (const char *sql :
         {"SELECT group_concat(a1||':'||ifnull(e1,'')||','||ifnull(e2,'')||','||ifnull(e2_1,'')||','||"
          "ifnull(e3,'')||','||ifnull(e4,''),';') FROM tab_answ",
          "SELECT group_concat(C1||':'||C4||','||D1||','||D2,';') FROM tab_kmmc",
          "SELECT group_concat(ftid||':'||q1||','||q2||','||q4,';') FROM tab_rule",
          "SELECT group_concat(id||':'||q1||','||q2||','||q4,';') FROM tab_fgmc",
          "SELECT group_concat(A1||':'||A2||','||A3||','||B1||','||B2,';') FROM tab_rz",
          "SELECT count(*)||':'||ifnull(group_concat(a1||ans||ok,';'),'') FROM tab_hist"})
        parts << db->scalar(QString::fromLatin1(sql)).toString();
    return parts.join(QLatin1Char('\n'));
}

void openQuestions(TDM1 &dm)
{
    dm.Cn1Query_tm.setQuery(
        QStringLiteral("select %1 from tab_answ order by a1").arg(Schema::questionColumns().join(',')), {},
        QStringLiteral("tab_answ"));
    dm.Cn1Query_tm.open();
}

void openQuestion(TDM1 &dm, const QString &id)
{
    dm.Cn1Query_tm.setQuery(
        QStringLiteral("select %1 from tab_answ order by a1").arg(Schema::questionColumns().join(',')), {},
        QStringLiteral("tab_answ"));
    dm.Cn1Query_tm.open();
    QVERIFY(dm.Cn1Query_tm.locate(QStringLiteral("a1"), id));
}

} // namespace

class TestAnswerRecorder : public QObject
{
    Q_OBJECT

private slots:
    void init() { Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(9, 30))); }
    void cleanup() { Clock::setFixed(QDateTime()); }

    void encodesThePad_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("pressed"); // letters pressed, in the order the candidate pressed them
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("text");
        QTest::newRow("single") << 61 << "C" << 4 << "C";
        QTest::newRow("single takes the first shown") << 61 << "DB" << 4 << "B";
        QTest::newRow("multiple in option order") << 65 << "DAB" << 5 << "ABD";
        QTest::newRow("hidden options never count") << 65 << "AEF" << 4 << "A";
        QTest::newRow("case analysis") << 66 << "FC" << 6 << "CF";
        QTest::newRow("more than six options show six") << 66 << "F" << 9 << "F";
        QTest::newRow("nothing pressed") << 65 << "" << 4 << "";
        QTest::newRow("type without a pad") << 71 << "A" << 2 << "";
    }

    void encodesThePad()
    {
        QFETCH(int, type);
        QFETCH(QString, pressed);
        QFETCH(int, options);
        QFETCH(QString, text);
        std::array<bool, 6> pad{};
        for (const QChar c : pressed)
            pad[size_t(c.unicode() - u'A')] = true;
        QCOMPARE(AnswerText(AnswerPageOfType(type), pad, options), text);
    }

    void judgesWhatThePadHolds()
    {
        // Pressed in any order, the options of a multiple answer are judged as the set they are; a part of the
        // answer, or more than it, is wrong.
        auto judged = [](const QString &pressed, const QString &correct) {
            std::array<bool, 6> pad{};
            for (const QChar c : pressed)
                pad[size_t(c.unicode() - u'A')] = true;
            return isRightAnswer(AnswerText(AnswerPageOfType(65), pad, 5), correct);
        };
        QVERIFY(judged(QStringLiteral("DBA"), QStringLiteral("ABD")));
        QVERIFY(!judged(QStringLiteral("AB"), QStringLiteral("ABD")));
        QVERIFY(!judged(QStringLiteral("ABDE"), QStringLiteral("ABD")));
        QVERIFY(!judged(QString(), QStringLiteral("ABD")));
    }

    void wrongAnswerBalanceOverTime_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QList<int>>("balances");
        QTest::newRow("wrong first, then right three times and once more")
            << QStringList{"B", "A", "B", "A", "B", "A", "B", "A"} << QList<int>{-3, -2, -3, -2, -3, -2, -3, -2};
        QTest::newRow("right first, then wrong") << QStringList{"A", "B"} << QList<int>{0, -1};
    }

    void wrongAnswerBalanceOverTime()
    {
        // Alternating answers are each a change within the run, so each is counted.
        QFETCH(QStringList, answers);
        QFETCH(QList<int>, balances);
        TestBank bank;
        TDM1 dm(bank.appPath());
        openQuestion(dm, QStringLiteral("Q1"));
        for (int i = 0; i < answers.size(); ++i) {
            RecordQuestionAnswer(dm, dm.Cn1Query_tm, answers.at(i));
            QCOMPARE(dm.Cn1Query_tm.intValue(QStringLiteral("e4")), balances.at(i));
        }
        QCOMPARE(dm.Cn1Query_tm.intValue(QStringLiteral("e3")), int(answers.size()));
    }

    void rightAnswersRaiseTheBalanceBackToZero()
    {
        TestBank bank;
        TDM1 dm(bank.appPath());
        openQuestion(dm, QStringLiteral("Q1"));
        RecordQuestionAnswer(dm, dm.Cn1Query_tm, QStringLiteral("B"));
        QList<int> seen;
        for (int run = 0; run < 4; ++run) {
            // A new run empties e2_1, so the same right answer counts again.
            dm.Cn1Query_tm.edit();
            dm.Cn1Query_tm.setValue(QStringLiteral("e2_1"), QString());
            dm.Cn1Query_tm.post();
            RecordQuestionAnswer(dm, dm.Cn1Query_tm, QStringLiteral("A"));
            seen << dm.Cn1Query_tm.intValue(QStringLiteral("e4"));
        }
        QCOMPARE(seen, (QList<int>{-2, -1, 0, 0}));
    }

    void sameAnswerTwiceCountsOnce()
    {
        TestBank bank;
        TDM1 dm(bank.appPath());
        openQuestion(dm, QStringLiteral("Q1"));
        QVERIFY(RecordQuestionAnswer(dm, dm.Cn1Query_tm, QStringLiteral("A")).counted);
        const auto again = RecordQuestionAnswer(dm, dm.Cn1Query_tm, QStringLiteral("A"));
        QVERIFY(again.answered && !again.counted && again.right);
        QCOMPARE(bank.scalar(QStringLiteral("SELECT A2 FROM tab_rz")).toInt(), 1);
        QCOMPARE(bank.scalar(QStringLiteral("SELECT e3 FROM tab_answ WHERE a1='Q1'")).toInt(), 1);
        QCOMPARE(bank.scalar(QStringLiteral("SELECT q2 FROM tab_rule WHERE ftid='01010100001'")).toInt(), 1);
        QCOMPARE(bank.scalar(QStringLiteral("SELECT e1 FROM tab_answ WHERE a1='Q1'")).toString(),
                 QStringLiteral("2026-12-13"));

        // Clearing the pad only clears the run's mark; earlier counts stay.
        QVERIFY(!RecordQuestionAnswer(dm, dm.Cn1Query_tm, QString()).answered);
        QCOMPARE(bank.scalar(QStringLiteral("SELECT e2_1 FROM tab_answ WHERE a1='Q1'")).toString(), QString());
        QCOMPARE(bank.scalar(QStringLiteral("SELECT e2 FROM tab_answ WHERE a1='Q1'")).toString(), QStringLiteral("A"));
    }

    void aQuestionWithoutPointsLeavesPointsAlone()
    {
        TestBank bank;
        TDM1 dm(bank.appPath());
        bank.openDirect()->exec(QStringLiteral("UPDATE tab_answ SET k4='01010100001' WHERE a1='Q2'"));
        openQuestion(dm, QStringLiteral("Q2"));
        const auto result = RecordQuestionAnswer(dm, dm.Cn1Query_tm, QStringLiteral("ABD"));
        QVERIFY(result.counted && result.right);
        QCOMPARE(bank.scalar(QStringLiteral("SELECT sum(q2) FROM tab_rule")).toInt(), 0);
        QCOMPARE(bank.scalar(QStringLiteral("SELECT D1 FROM tab_kmmc WHERE C1='0101'")).toInt(), 1);
    }

    void aFailureInTheMiddleLeavesNothingHalfCounted_data()
    {
        QTest::addColumn<QString>("failingTable");
        QTest::newRow("knowledge points fail") << "tab_rule";
        QTest::newRow("question row fails") << "tab_answ";
        QTest::newRow("chapter tree fails") << "tab_kmmc";
    }

    void aFailureInTheMiddleLeavesNothingHalfCounted()
    {
        QFETCH(QString, failingTable);
        TestBank bank;
        TDM1 dm(bank.appPath());
        openQuestion(dm, QStringLiteral("Q1"));
        RecordQuestionAnswer(dm, dm.Cn1Query_tm, QStringLiteral("A")); // the day row exists from here on
        const QString before = bankState(bank);

        dm.ADOCn1.execScript(QStringLiteral("CREATE TRIGGER fail BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT,'disk "
                                            "trouble'); END")
                                 .arg(failingTable));
        QVERIFY_THROWS_EXCEPTION(DbError, RecordQuestionAnswer(dm, dm.Cn1Query_tm, QStringLiteral("B")));
        QCOMPARE(bankState(bank), before);
        // What the windows hold in memory agrees with the bank.
        QCOMPARE(dm.Cn1Query_tm.text(QStringLiteral("e2_1")), QStringLiteral("A"));
        QCOMPARE(dm.Cn1Query_tm.intValue(QStringLiteral("e3")), 1);
        QVERIFY(dm.Cn1Table_kmmc.locate(QStringLiteral("C1"), QStringLiteral("0101")));
        QCOMPARE(dm.Cn1Table_kmmc.intValue(QStringLiteral("D1")), 1);
        if (dm.Cn1Table_rz.active()) {
            QVERIFY(dm.Cn1Table_rz.locate(QStringLiteral("A1"), QStringLiteral("2026-12-13")));
            QCOMPARE(dm.Cn1Table_rz.intValue(QStringLiteral("A2")), 1);
        }

        // Once the trouble is gone the same answer counts normally.
        dm.ADOCn1.execScript(QStringLiteral("DROP TRIGGER fail"));
        QVERIFY(RecordQuestionAnswer(dm, dm.Cn1Query_tm, QStringLiteral("B")).counted);
        QCOMPARE(bank.scalar(QStringLiteral("SELECT A2 FROM tab_rz")).toInt(), 2);
    }

    // Each counted answer leaves one history row, written with its counters; an answer repeated in the run or an
    // emptied pad leaves none, and a history that cannot be written takes the counters back with it.
    void everyCountedAnswerLeavesOneHistoryRow()
    {
        TestBank bank;
        TDM1 dm(bank.appPath());
        openQuestion(dm, QStringLiteral("Q1"));
        const AnswerHistory::Place point{AnswerHistory::Source::Point, {}, 42, -1};
        QVERIFY(RecordQuestionAnswer(dm, dm.Cn1Query_tm, QStringLiteral("B"), point).counted);
        QVERIFY(!RecordQuestionAnswer(dm, dm.Cn1Query_tm, QStringLiteral("B"), point).counted);
        Clock::advance(90);
        QVERIFY(RecordQuestionAnswer(dm, dm.Cn1Query_tm, QStringLiteral("A")).counted);
        RecordQuestionAnswer(dm, dm.Cn1Query_tm, QString());

        const QList<AnswerHistory::Entry> rows = AnswerHistory::ofQuestion(dm.ADOCn1, QStringLiteral("q1"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].answer, QStringLiteral("A")); // the newest first
        QVERIFY(rows[0].right);
        QCOMPARE(rows[0].at, QDateTime(QDate(2026, 12, 13), QTime(9, 31, 30)));
        QCOMPARE(rows[0].source, AnswerHistory::Source::Chapter);
        QCOMPARE(rows[1].answer, QStringLiteral("B"));
        QVERIFY(!rows[1].right);
        QCOMPARE(rows[1].seconds, 42);
        QCOMPARE(rows[1].source, AnswerHistory::Source::Point);
        QCOMPARE(rows[1].elapsed, -1);
        QCOMPARE(AnswerHistory::ofQuestion(dm.ADOCn1, QStringLiteral("Q1"), 1).size(), 1);

        const QString before = bankState(bank);
        dm.ADOCn1.execScript(
            QStringLiteral("CREATE TRIGGER fail BEFORE INSERT ON tab_hist BEGIN SELECT RAISE(ABORT,'disk full'); END"));
        QVERIFY_THROWS_EXCEPTION(DbError, RecordQuestionAnswer(dm, dm.Cn1Query_tm, QStringLiteral("C")));
        QCOMPARE(bankState(bank), before);
    }

    // A bank answered before it had a history gets one at open, starting with each question's last answer (a voided
    // question's mark is no answer); later answers follow it.
    void aBankWithoutHistoryGetsItAtOpen()
    {
        TestBank bank; // made with the fixed tables only
        {
            auto db = bank.openDirect();
            QVERIFY(!db->tableExists(QStringLiteral("tab_hist")));
            db->execScript(QStringLiteral("UPDATE tab_answ SET e1='2026-12-01', e2='B', e3=1 WHERE a1='Q1'; "
                                          "UPDATE tab_answ SET e1='2026-12-02', e2='zero' WHERE a1='Q2'; "
                                          "UPDATE tab_answ SET e1='2026-12-03', e2='C', e3=2 WHERE a1='Q3'"));
        }
        TDM1 dm(bank.appPath());
        QCOMPARE(bank.scalar(QStringLiteral("SELECT group_concat(a1||ans||ok||src||' '||datetime(t,'unixepoch',"
                                            "'localtime'),';') FROM tab_hist")),
                 QVariant(QStringLiteral("Q1B00 2026-12-01 12:00:00;Q3C10 2026-12-03 12:00:00")));
        openQuestion(dm, QStringLiteral("Q1"));
        QVERIFY(RecordQuestionAnswer(dm, dm.Cn1Query_tm, QStringLiteral("A")).counted);
        QCOMPARE(AnswerHistory::ofQuestion(dm.ADOCn1, QStringLiteral("Q1")).size(), 2);
        // Opened again, the history is not begun a second time.
        TDM1 again(bank.appPath());
        QCOMPARE(bank.scalar(QStringLiteral("SELECT count(*) FROM tab_hist")).toInt(), 3);
    }

    void aVoidedQuestionAnsweredRightAgainLeavesNoNegativeWrongCount()
    {
        TestBank bank;
        TDM1 dm(bank.appPath());
        openQuestion(dm, QStringLiteral("Q1"));
        RecordQuestionAnswer(dm, dm.Cn1Query_tm, QStringLiteral("A"));
        // Voiding and cancelling it, then a new run answering it right again on the same day.
        dm.Cn1Query_tm.edit();
        dm.Cn1Query_tm.setValue(QStringLiteral("f1"), 1);
        dm.Cn1Query_tm.setValue(QStringLiteral("e2"), QStringLiteral("zero"));
        dm.Cn1Query_tm.setValue(QStringLiteral("e2_1"), QString());
        dm.Cn1Query_tm.post();
        QVERIFY(RecordQuestionAnswer(dm, dm.Cn1Query_tm, QStringLiteral("A")).counted);
        QCOMPARE(bank.scalar(QStringLiteral("SELECT A2||','||A3||','||B1||','||B2 FROM tab_rz")).toString(),
                 QStringLiteral("2,0,1,0"));
    }

    // Two programs on one bank (two accounts, or the bank tool beside the program), each holding datasets read
    // before the other wrote, answer in turn. No answer may be lost: afterwards every counter equals what the
    // question rows imply, and each program's datasets show what the bank holds.
    void twoProgramsOnOneBankLoseNoAnswer()
    {
        TestBank bank;
        // The day's log row exists already, as after an earlier answer today: both programs read it into their
        // datasets before either writes.
        bank.openDirect()->exec(QStringLiteral("INSERT INTO tab_rz (A1,A2,A3,B1,B2) VALUES ('2026-12-13',0,0,0,0)"));
        TDM1 one(bank.appPath());
        TDM1 two(bank.appPath());
        const auto reader = bank.openDirect(); // one connection for every look at the bank: opening one is slow
        for (TDM1 *dm : {&one, &two}) {
            openQuestions(*dm);
            dm->Cn1Table_kmmc.open();
            dm->Cn1Table_rz.open();
        }
        // Program, question, answer. Within one program's run, each answer to a question differs from its
        // previous one, so every answer is counted.
        struct Step
        {
            TDM1 *dm;
            const char *question;
            const char *answer;
        };
        const Step steps[] = {
            {&one, "Q1", "B"}, {&two, "Q1", "A"},   {&one, "Q3", "C"},  {&two, "Q3", "A"}, {&one, "Q1", "A"},
            {&two, "Q1", "B"}, {&one, "Q2", "ABD"}, {&two, "Q2", "AB"}, {&one, "Q3", "B"}, {&two, "Q3", "C"},
            {&one, "Q1", "C"}, {&two, "Q2", "ABD"}, {&one, "Q1", "A"},  {&two, "Q1", "A"},
        };
        int wrongAnswers = 0;
        for (const Step &step : steps) {
            TDM1 &dm = *step.dm;
            QVERIFY(dm.Cn1Query_tm.locate(QStringLiteral("a1"), QLatin1String(step.question)));
            const auto result = RecordQuestionAnswer(dm, dm.Cn1Query_tm, QLatin1String(step.answer));
            QVERIFY(result.counted);
            wrongAnswers += result.right ? 0 : 1;

            // What this program shows is what the bank holds, the other program's answers included.
            const QString id = QLatin1String(step.question);
            QCOMPARE(dm.Cn1Query_tm.value(QStringLiteral("e3")).toLongLong(),
                     reader->scalar(QStringLiteral("SELECT e3 FROM tab_answ WHERE a1='%1'").arg(id)).toLongLong());
            QCOMPARE(dm.Cn1Query_tm.value(QStringLiteral("e4")).toLongLong(),
                     reader->scalar(QStringLiteral("SELECT e4 FROM tab_answ WHERE a1='%1'").arg(id)).toLongLong());
            QCOMPARE(dm.Cn1Table_kmmc.text(QStringLiteral("C1")), QStringLiteral("0"));
            QCOMPARE(dm.Cn1Table_kmmc.value(QStringLiteral("D1")).toLongLong(),
                     reader->scalar(QStringLiteral("SELECT D1 FROM tab_kmmc WHERE C1='0'")).toLongLong());
            if (dm.Cn1Table_rz.active()) {
                QVERIFY(dm.Cn1Table_rz.locate(QStringLiteral("A1"), QStringLiteral("2026-12-13")));
                QCOMPARE(dm.Cn1Table_rz.value(QStringLiteral("A2")).toLongLong(),
                         reader->scalar(QStringLiteral("SELECT A2 FROM tab_rz")).toLongLong());
            }
        }

        const auto count = [&](const char *sql) { return reader->scalar(QString::fromLatin1(sql)).toLongLong(); };
        const qint64 answers = qint64(std::size(steps));
        QCOMPARE(count("SELECT sum(e3) FROM tab_answ"), answers);
        QCOMPARE(count("SELECT e3 FROM tab_answ WHERE a1='Q1'"), 7);
        // The day: answers, wrong answers, questions answered today, questions whose latest answer is wrong.
        QCOMPARE(count("SELECT A2 FROM tab_rz"), answers);
        QCOMPARE(count("SELECT A3 FROM tab_rz"), wrongAnswers);
        QCOMPARE(count("SELECT B1 FROM tab_rz"), count("SELECT count(*) FROM tab_answ WHERE e1='2026-12-13'"));
        QCOMPARE(count("SELECT B2 FROM tab_rz"),
                 count("SELECT count(*) FROM tab_answ WHERE e1='2026-12-13' AND e2<>a2"));
        // Chapters: answers and answered questions at and below each row.
        QCOMPARE(count("SELECT count(*) FROM tab_kmmc k WHERE D1 <> (SELECT ifnull(sum(e3),0) FROM tab_answ "
                       "WHERE substr(a10,1,length(k.C1))=k.C1)"),
                 0);
        QCOMPARE(count("SELECT count(*) FROM tab_kmmc k WHERE C4 <> (SELECT count(*) FROM tab_answ "
                       "WHERE substr(a10,1,length(k.C1))=k.C1 AND ifnull(e2,'')<>'')"),
                 0);
        QCOMPARE(count("SELECT D2 FROM tab_kmmc WHERE C1='0'"), wrongAnswers);
        // Knowledge points and outline nodes: answers to the questions naming them or a point below them.
        QCOMPARE(count("SELECT count(*) FROM tab_rule r WHERE q2 <> (SELECT ifnull(sum(e3),0) FROM tab_answ "
                       "WHERE r.ftid IN (k3,k4))"),
                 0);
        QCOMPARE(count("SELECT count(*) FROM tab_fgmc f WHERE q2 <> (SELECT ifnull(sum(e3),0) FROM tab_answ "
                       "WHERE substr(k3,1,length(f.id))=f.id OR substr(k4,1,length(f.id))=f.id)"),
                 0);
        QCOMPARE(count("SELECT count(*) FROM tab_fgmc f WHERE q1 <> (SELECT count(*) FROM tab_answ WHERE "
                       "(substr(k3,1,length(f.id))=f.id OR substr(k4,1,length(f.id))=f.id) AND ifnull(e2,'')<>'')"),
                 0);
        // Q1 in the order answered: B (first, wrong) -3, A -2, A -1, B -2, C -3, A -2, A -1.
        QCOMPARE(count("SELECT e4 FROM tab_answ WHERE a1='Q1'"), -1);
    }

    void aRawWriterBesideTheProgramIsKept()
    {
        TestBank bank;
        TDM1 dm(bank.appPath());
        openQuestion(dm, QStringLiteral("Q1"));
        dm.Cn1Table_kmmc.open();
        RecordQuestionAnswer(dm, dm.Cn1Query_tm, QStringLiteral("A"));
        {
            // The bank tool adds to the same counters while the program holds its datasets.
            auto tool = bank.openDirect();
            tool->exec(QStringLiteral("UPDATE tab_kmmc SET D1=D1+5 WHERE C1='0101'"));
            tool->exec(QStringLiteral("UPDATE tab_rz SET A2=A2+5"));
            tool->exec(QStringLiteral("UPDATE tab_answ SET e3=e3+5 WHERE a1='Q1'"));
        }
        RecordQuestionAnswer(dm, dm.Cn1Query_tm, QStringLiteral("B"));
        QCOMPARE(bank.scalar(QStringLiteral("SELECT D1 FROM tab_kmmc WHERE C1='0101'")).toLongLong(), 7);
        QCOMPARE(bank.scalar(QStringLiteral("SELECT A2 FROM tab_rz")).toLongLong(), 7);
        QCOMPARE(bank.scalar(QStringLiteral("SELECT e3 FROM tab_answ WHERE a1='Q1'")).toLongLong(), 7);
        QCOMPARE(dm.Cn1Query_tm.value(QStringLiteral("e3")).toLongLong(), 7);
        QVERIFY(dm.Cn1Table_kmmc.locate(QStringLiteral("C1"), QStringLiteral("0101")));
        QCOMPARE(dm.Cn1Table_kmmc.value(QStringLiteral("D1")).toLongLong(), 7);
    }
};

EXAMDESK_TEST_MAIN(TestAnswerRecorder)
#include "tst_answerrecording.moc"
