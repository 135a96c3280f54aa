#include "bank/domain/ProgramValues.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Clock.h"
#include "bank/engine/Database.h"
#include "bank/engine/Dataset.h"
#include "common/TestBank.h"
#include "common/TestMain.h"
#include "study/AnswerAnalysis.h"
#include "study/AnswerRecording.h"

using namespace bank;
using namespace study;

namespace {

// Records `answer` to a question, `seconds` after it was shown, as a new run (so that every answer counts).
void answer(TDM1 &dm, const QString &id, const QString &given, int seconds)
{
    Dataset &q = dm.Cn1Query_tm;
    q.close();
    dm.ADOCn1.exec(QStringLiteral("UPDATE tab_answ SET e2_1=''"));
    q.setQuery(QStringLiteral("SELECT * FROM tab_answ WHERE a1=?"), {id}, QStringLiteral("tab_answ"));
    q.open();
    QVERIFY(RecordQuestionAnswer(dm, q, given, {AnswerHistory::Source::Chapter, {}, seconds, -1}).counted);
    Clock::advance(3600);
}

} // namespace

class TestAnswerAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(8, 0)));
        pv() = ProgramValues();
        pv().AnswerTypeCodes = {61, 65};
        pv().AnswerTicks = {600, 0}; // single choice: one minute; multiple choice: no answer time
    }
    void cleanup() { Clock::setFixed(QDateTime()); }

    // The wrong options by how often they were chosen, and the newest five attempts with the time over the type's.
    void aQuestionsRecordSaysWhyItGoesWrong()
    {
        TestBank bank;
        TDM1 dm(bank.appPath());
        QCOMPARE(ReadQuestionRecord(dm.ADOCn1, QStringLiteral("Q1"), 61).answers, 0);
        for (const auto &[given, seconds] : std::initializer_list<std::pair<const char *, int>>{
                 {"C", 30}, {"B", 75}, {"C", 40}, {"A", 20}, {"C", 90}, {"A", 15}})
            answer(dm, QStringLiteral("Q1"), QString::fromLatin1(given), seconds);

        const QuestionRecord r = ReadQuestionRecord(dm.ADOCn1, QStringLiteral("q1"), 61);
        QCOMPARE(r.answers, 6);
        QCOMPARE(r.wrong, 4);
        QCOMPARE(r.typeSeconds, 60);
        QCOMPARE(r.wrongChoices.size(), 2);
        QCOMPARE(r.wrongChoices[0].answer, QStringLiteral("C"));
        QCOMPARE(r.wrongChoices[0].times, 3);
        QCOMPARE(r.wrongChoices[1].answer, QStringLiteral("B"));
        QCOMPARE(r.lastAttempts.size(), 5);
        QCOMPARE(r.lastAttempts[0].answer, QStringLiteral("A")); // the newest
        QCOMPARE(r.lastAttempts[0].seconds, 15);
        QCOMPARE(r.lastAttempts[4].answer, QStringLiteral("B")); // the first is left out

        const QString html = QuestionRecordHtml(r);
        QVERIFY(html.contains(QStringLiteral("共答 6 次，答错 4 次")));
        QVERIFY(html.contains(QStringLiteral("<b>C</b>（3 次）")));
        QCOMPARE(html.count(QStringLiteral("超时")), 2); // 90 and 75 seconds against one minute
        QVERIFY(html.contains(QStringLiteral("1分30秒")));
    }

    // Per type and per chapter: answers, share right, share over the answer time, median seconds.
    void theLogsSecondPageGroupsByTypeAndChapter()
    {
        TestBank bank;
        TDM1 dm(bank.appPath());
        answer(dm, QStringLiteral("Q1"), QStringLiteral("A"), 10);    // 61, 0101, right
        answer(dm, QStringLiteral("Q1"), QStringLiteral("B"), 70);    // over
        answer(dm, QStringLiteral("Q3"), QStringLiteral("C"), 30);    // 61, 0101, right
        answer(dm, QStringLiteral("Q2"), QStringLiteral("ABD"), 500); // 65, no answer time
        answer(dm, QStringLiteral("Q4"), QStringLiteral("A"), 20);    // 61, 0201, wrong
        // An answer from before the history counts without a time.
        dm.ADOCn1.exec(QStringLiteral("INSERT INTO tab_hist (a1,t,ans,ok,secs,src) VALUES ('Q3',0,'C',1,0,0)"));

        const AnswerStats stats = ReadAnswerStats(dm.ADOCn1);
        QCOMPARE(stats.byType.size(), size_t(2));
        const AnswerGroup &single = stats.byType[0];
        QCOMPARE(single.name, QStringLiteral("单项选择题"));
        QCOMPARE(single.answers, 5);
        QCOMPARE(single.right, 3);
        QCOMPARE(single.timed, 4);
        QCOMPARE(single.overTime, 1);
        QCOMPARE(single.overTimeShare(), 0.25);
        QCOMPARE(single.medianSeconds, 30); // of 10, 20, 30, 70
        QCOMPARE(stats.byType[1].overTime, 0);
        QCOMPARE(stats.byChapter.size(), size_t(2));
        QCOMPARE(stats.byChapter[0].code, QStringLiteral("0101"));
        QCOMPARE(stats.byChapter[0].answers, 5);
        QCOMPARE(stats.byChapter[1].code, QStringLiteral("0201"));
        QCOMPARE(stats.byChapter[1].accuracy(), 0.0);
    }
};

EXAMDESK_TEST_MAIN(TestAnswerAnalysis)
#include "tst_answeranalysis.moc"
