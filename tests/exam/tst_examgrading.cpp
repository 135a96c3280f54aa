#include "bank/domain/ProgramValues.h"
#include "bank/domain/Schema.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Clock.h"
#include "bank/engine/Database.h"
#include "bank/engine/Dataset.h"
#include "common/TestBank.h"
#include "common/TestMain.h"
#include "exam/ExamBank.h"
#include "exam/ExamRecorder.h"
#include "exam/ExamSettings.h"
#include "exam/Grading.h"
#include "exam/History.h"
#include "exam/PaperDraw.h"
#include "exam/PaperStore.h"
#include "exam/TypeHeadings.h"

using namespace exam;

namespace {

// A subject-1 paper "tab_exam1" holding every question of the small bank's subject 1 (Q1 single "A" with two
// points, Q2 multiple "ABD", Q3 single "C") opened for answering, with the pool it was drawn from.
struct OpenExam
{
    TestBank bank;
    std::unique_ptr<bank::TDM1> dm;

    explicit OpenExam(const QString &extraSql = QString())
    {
        if (!extraSql.isEmpty())
            bank.openDirect()->execScript(extraSql);
        bank.openDirect()->execScript(QStringLiteral("INSERT INTO tab_exer (a1,a15) VALUES ('Q1','1'),('Q2','2'),"
                                                     "('Q3','3');"
                                                     "INSERT INTO tab_cj (A1,A3,A3_1,D1) VALUES "
                                                     "('tab_exam1','试卷',1,'2026-12-13');"));
        dm = std::make_unique<bank::TDM1>(bank.appPath());
        CreatePaperTable(*dm, QStringLiteral("tab_exam1"));
        DrawPaper(*dm, 1, QStringLiteral("tab_exam1"));
        OpenPaperRows(*dm, QStringLiteral("tab_exam1"), ExamMode::New);
    }
    bank::Dataset &paper() { return dm->Cn1Query_exam; }
    void answer(const QString &id, const QString &letters)
    {
        QVERIFY(paper().locate(QStringLiteral("A1"), id));
        RecordExamAnswer(*dm, paper(), letters);
    }
    QString state(const char *sql) const { return bank.scalar(QString::fromLatin1(sql)).toString(); }
};

constexpr const char *kBankRow = "SELECT e2_1||'/'||e2||'/'||e1||'/'||e3||'/'||e4 FROM tab_answ WHERE a1='Q1'";
constexpr const char *kPaperRow = "SELECT ifnull(E2_1,'-')||'/'||ifnull(E2,'-')||'/'||ifnull(E1,'-') FROM tab_exam1 "
                                  "WHERE A1='Q1'";
constexpr const char *kCounters = "SELECT (SELECT A2||','||A3||','||B1||','||B2 FROM tab_rz)||' '||"
                                  "(SELECT D1||','||D2||','||C4 FROM tab_kmmc WHERE C1='010101')||' '||"
                                  "(SELECT q2||','||q1||','||q4 FROM tab_rule WHERE ftid='01010100001')";

} // namespace

class TestExamGrading : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        bank::Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
        bank::pv() = bank::ProgramValues();
        setDrawSeed(7);
    }
    void cleanup()
    {
        bank::Clock::setFixed(QDateTime());
        setDrawSeed(std::nullopt);
    }

    void answerCountsAsStudyOnceAndGoesIntoTheBank()
    {
        OpenExam exam;
        exam.answer(QStringLiteral("Q1"), QStringLiteral("B")); // wrong, first ever
        QCOMPARE(exam.state(kBankRow), QStringLiteral("B/B/2026-12-13/1/-3"));
        QCOMPARE(exam.state(kPaperRow), QStringLiteral("B/B/2026-12-13"));
        QCOMPARE(exam.state(kCounters), QStringLiteral("1,1,1,1 1,1,1 1,1,1"));
        // The same answer again, when the candidate comes back to the question: nothing more is counted.
        exam.answer(QStringLiteral("Q1"), QStringLiteral("B"));
        QCOMPARE(exam.state(kCounters), QStringLiteral("1,1,1,1 1,1,1 1,1,1"));
        // A changed answer is a second study answer: right now, the day's wrong question turns right.
        exam.answer(QStringLiteral("Q1"), QStringLiteral("A"));
        QCOMPARE(exam.state(kBankRow), QStringLiteral("A/A/2026-12-13/2/-2"));
        QCOMPARE(exam.state(kCounters), QStringLiteral("2,1,1,0 2,1,1 2,1,1"));
        // Clearing the answer marks it unanswered in the paper only.
        exam.answer(QStringLiteral("Q1"), QString());
        QCOMPARE(exam.state(kPaperRow), QStringLiteral("/A/2026-12-13"));
        QCOMPARE(exam.state(kBankRow), QStringLiteral("A/A/2026-12-13/2/-2"));
        QCOMPARE(exam.state(kCounters), QStringLiteral("2,1,1,0 2,1,1 2,1,1"));
        // A paper under review has no pool: the bank is not written.
        exam.dm->Cn1Query_tm.close();
        QVERIFY(!UpdateBankAnswer(*exam.dm, QStringLiteral("Q1"), QStringLiteral("C"), false));
    }

    void aFailedAnswerLeavesPaperBankAndCountersAsTheyWere()
    {
        OpenExam exam;
        exam.answer(QStringLiteral("Q3"), QStringLiteral("C"));
        const QString before = exam.state(kCounters) + exam.state(kBankRow) + exam.state(kPaperRow);
        // The knowledge-point update, the last of the counters, refuses.
        exam.dm->ADOCn1.execScript(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tab_fgmc "
                                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QVERIFY(exam.paper().locate(QStringLiteral("A1"), QStringLiteral("Q1")));
        QVERIFY_THROWS_EXCEPTION(bank::DbError, RecordExamAnswer(*exam.dm, exam.paper(), QStringLiteral("A")));
        QCOMPARE(exam.state(kCounters) + exam.state(kBankRow) + exam.state(kPaperRow), before);
        // Memory agrees with the bank: the paper's row and the pool's row are as the bank holds them.
        QVERIFY(exam.paper().locate(QStringLiteral("A1"), QStringLiteral("Q1")));
        QVERIFY(exam.paper().text(QStringLiteral("E2_1")).isEmpty());
        QVERIFY(exam.dm->Cn1Query_tm.locate(QStringLiteral("a1"), QStringLiteral("Q1")));
        QCOMPARE(exam.dm->Cn1Query_tm.intValue(QStringLiteral("e3")), 0);
    }

    void voidingMarksPaperAndBank()
    {
        OpenExam exam;
        QVERIFY(exam.paper().locate(QStringLiteral("A1"), QStringLiteral("Q2")));
        SetPaperQuestionVoided(*exam.dm, exam.paper(), true);
        QCOMPARE(exam.state("SELECT F1||E2 FROM tab_exam1 WHERE A1='Q2'"), QStringLiteral("1zero"));
        QCOMPARE(exam.state("SELECT f1||e2 FROM tab_answ WHERE a1='Q2'"), QStringLiteral("1zero"));
        SetPaperQuestionVoided(*exam.dm, exam.paper(), false);
        QCOMPARE(exam.state("SELECT F1||'/'||E2 FROM tab_exam1 WHERE A1='Q2'"), QStringLiteral("0/"));
        QCOMPARE(exam.state("SELECT f1||e2 FROM tab_answ WHERE a1='Q2'"), QStringLiteral("0zero"));
        // A question the candidate wrote is theirs again once its voiding is cancelled.
        {
            OpenExam own(QStringLiteral("INSERT INTO tab_answ (a1,a2,a2_1,a10,a13,f1) VALUES "
                                        "('US01010161400001','B',4,'010101',61,2);"
                                        "INSERT INTO tab_exer (a1,a15) VALUES ('US01010161400001','4');"));
            QVERIFY(own.paper().locate(QStringLiteral("A1"), QStringLiteral("US01010161400001")));
            SetPaperQuestionVoided(*own.dm, own.paper(), true);
            SetPaperQuestionVoided(*own.dm, own.paper(), false);
            QCOMPARE(own.state("SELECT (SELECT F1 FROM tab_exam1 WHERE A1='US01010161400001')||"
                               "(SELECT f1 FROM tab_answ WHERE a1='US01010161400001')"),
                     QStringLiteral("22"));
        }
        // A voided question is drawn into no later paper.
        exam.dm->ADOCn1.exec(QStringLiteral("UPDATE tab_answ SET f1=1 WHERE a1='Q2'"));
        QCOMPARE(DrawRandomQuestions(*exam.dm, 65, 30, QStringLiteral("01")), QStringList());
    }

    void gradingSumsTheMarksOfWholeRightAnswers_data()
    {
        QTest::addColumn<QStringList>("answers"); // Q1, Q2, Q3
        QTest::addColumn<double>("score");
        QTest::newRow("nothing answered") << QStringList{"", "", ""} << 0.0;
        QTest::newRow("all right") << QStringList{"A", "ABD", "C"} << 4.0; // 1 + 2 + 1
        QTest::newRow("part of a multiple choice earns nothing") << QStringList{"A", "AB", "B"} << 1.0;
        QTest::newRow("letters compare exactly") << QStringList{"a", "ABD", ""} << 2.0;
    }

    void gradingSumsTheMarksOfWholeRightAnswers()
    {
        QFETCH(QStringList, answers);
        QFETCH(double, score);
        OpenExam exam;
        const QStringList ids = {QStringLiteral("Q1"), QStringLiteral("Q2"), QStringLiteral("Q3")};
        for (int i = 0; i < 3; ++i)
            exam.dm->ADOCn1.exec(QStringLiteral("UPDATE tab_exam1 SET E2_1=? WHERE A1=?"), {answers[i], ids[i]});
        QCOMPARE(GradePaperScore(exam.dm->ADOCn1, QStringLiteral("tab_exam1"), 1), score);
        QCOMPARE(CountUnanswered(exam.dm->ADOCn1, QStringLiteral("tab_exam1")), int(answers.count(QString())));
    }

    void halfMarksAndTheKeepThreshold()
    {
        OpenExam exam;
        exam.dm->ADOCn1.execScript(QStringLiteral("UPDATE tab_tx1 SET B3=2.5 WHERE A1=61;"
                                                  "UPDATE tab_exam1 SET E2_1=A2 WHERE A13=61;"));
        const double score = GradePaperScore(exam.dm->ADOCn1, QStringLiteral("tab_exam1"), 1);
        QCOMPARE(score, 5.0);
        QVERIFY(!IsBelowThreshold(5, score)); // equal keeps the paper
        QVERIFY(IsBelowThreshold(6, score));
        QVERIFY(IsBelowThreshold(6, 5.5));
    }

    void resultAndStudyTimeAreStoredTogether()
    {
        OpenExam exam;
        exam.answer(QStringLiteral("Q3"), QStringLiteral("C")); // today's log row exists from here on
        StorePaperResult(*exam.dm, QStringLiteral("TAB_EXAM1"), 92.5, QStringLiteral("1:02:05"));
        QCOMPARE(exam.state("SELECT A6||' '||D2 FROM tab_cj"), QStringLiteral("92.5 1:02:05"));
        QCOMPARE(exam.state("SELECT D1 FROM tab_rz"), QStringLiteral("01:02:05"));
        // A paper without its row stores nothing, the study time included.
        exam.dm->ADOCn1.exec(QStringLiteral("DELETE FROM tab_cj"));
        exam.dm->Cn1Table_cj.close();
        QVERIFY_THROWS_EXCEPTION(bank::SchemaError,
                                 StorePaperResult(*exam.dm, QStringLiteral("tab_exam1"), 1, QStringLiteral("0:10:00")));
        QCOMPARE(exam.state("SELECT D1 FROM tab_rz"), QStringLiteral("01:02:05"));
    }

    // Each paper passes by its own subject's total: subject 1 totals 92 (pass mark 54), subject 2 99 (57),
    // subject 3 100 (60). A paper whose table is gone goes by the subject given (1).
    void historyCounters_data()
    {
        QTest::addColumn<QVariantList>("scores");
        QTest::addColumn<QList<int>>("subjects"); // 0: the paper's table is gone
        QTest::addColumn<QString>("counters");    // exams passes average
        QTest::newRow("none") << QVariantList{} << QList<int>{} << "0 0 0";
        QTest::newRow("59 and 60 of 100") << QVariantList{59, 60} << QList<int>{3, 3} << "2 1 60";
        QTest::newRow("56 passes in subject 1, not in 2") << QVariantList{56, 56} << QList<int>{1, 2} << "2 1 56";
        QTest::newRow("no table: the given subject") << QVariantList{54, 53} << QList<int>{0, 0} << "2 1 54";
        QTest::newRow("an unscored paper is counted, not averaged")
            << QVariantList{70, QVariant()} << QList<int>{3, 3} << "2 1 70";
        QTest::newRow("average rounds to nearest") << QVariantList{60, 61.5} << QList<int>{2, 2} << "2 2 61";
    }

    void historyCounters()
    {
        QFETCH(QVariantList, scores);
        QFETCH(QList<int>, subjects);
        QFETCH(QString, counters);
        TestBank bank;
        {
            auto db = bank.openDirect();
            db->execScript(QStringLiteral("INSERT INTO tab_tx2 (A1,B1,B2,B3) VALUES (61,'单项选择题',33,3);"
                                          "INSERT INTO tab_tx3 (A1,B1,B2,B3) VALUES (61,'单项选择题',50,2);"));
            for (int i = 0; i < scores.size(); ++i) {
                const QString table = bank::Schema::paperTableName(i + 1);
                db->exec(QStringLiteral("INSERT INTO tab_cj (A1,A3,A3_1,A6) VALUES (?,'t',?,?)"),
                         {table, i + 1, scores[i]});
                if (subjects[i] == 0)
                    continue;
                db->execScript(bank::Schema::paperTableSql(table));
                db->exec(QStringLiteral("INSERT INTO %1 (A1,A10,A13) VALUES ('Q',?,61)").arg(table),
                         {QStringLiteral("0%10101").arg(subjects[i])});
            }
        }
        bank::TDM1 dm(bank.appPath());
        const HistoryCounters c = ReadHistoryCounters(dm, 1);
        QCOMPARE(QStringLiteral("%1 %2 %3").arg(c.exams).arg(c.passes).arg(c.average), counters);
    }

    void settingsAreSavedWholeOrNotAtAll()
    {
        TestBank bank;
        bank::TDM1 dm(bank.appPath());
        QCOMPARE(ReadExamSettings(dm).examSeconds, 7200);
        QVERIFY(!SaveExamSettings(dm, QStringLiteral("60"), QString()));
        QVERIFY(!SaveExamSettings(dm, QStringLiteral("x"), QStringLiteral("90")));
        QCOMPARE(bank.scalar(QStringLiteral("SELECT LeastMark||' '||ExamTime FROM tab_plan")).toString(),
                 QStringLiteral("50 7200"));
        QVERIFY(SaveExamSettings(dm, QStringLiteral("60"), QStringLiteral("90")));
        QCOMPARE(bank.scalar(QStringLiteral("SELECT LeastMark||' '||ExamTime FROM tab_plan")).toString(),
                 QStringLiteral("60 5400"));
        const ExamSettings read = ReadExamSettings(dm);
        QCOMPARE(read.leastMark, 60);
        QCOMPARE(read.examSeconds, 5400);
    }

    void typeHeadings()
    {
        TestBank bank;
        const TypeHeadings headings = TypeHeadings::readSubject(*bank.openDirect(), 1);
        QCOMPARE(headings.TypeHeading(61), QStringLiteral("单项选择题 每题1分 共40分"));
        QCOMPARE(headings.TypeHeading(66), QStringLiteral("案例分析题 每题2.5分 共12.5分"));
        QCOMPARE(headings.TypeName(64), QStringLiteral("未知题型"));
        QCOMPARE(headings.TypeHeading(64), QString());
        QCOMPARE(ShortestNumber(92.5), QStringLiteral("92.5"));
        QCOMPARE(ShortestNumber(60), QStringLiteral("60"));
    }
};

EXAMDESK_TEST_MAIN(TestExamGrading)
#include "tst_examgrading.moc"
