/*
 * Tests how practice sets are chosen, loaded and summed up. ChapterPracticeSql and
 * PointPracticeSql build the query, LoadQuestionSet fills dm.Cn1Query_tm from it, and the tests
 * read the picked ids back. ChapterTotals and GroupPager are checked on their own. Each test seeds
 * a fresh TestBank with SQL before it builds TDM1 over the bank's folder, so the data model opens
 * on rows that are already final.
 */
#include "bank/domain/ProgramValues.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Database.h"
#include "bank/engine/Dataset.h"
#include "common/TestBank.h"
#include "common/TestMain.h"
#include "practice/ChapterTotals.h"
#include "practice/GroupPager.h"
#include "practice/PracticeSelection.h"
#include "practice/QuestionSet.h"

using namespace practice;

namespace {

// The ids a selection picks, in its order.
QStringList selected(bank::TDM1 &dm, const bank::SqlText &sql)
{
    // A load that fails gives an empty list, so a refused selection and an empty one compare the
    // same.
    if (!LoadQuestionSet(dm, sql))
        return {};
    QStringList ids;
    for (int row = 0; row < dm.Cn1Query_tm.recordCount(); ++row)
        ids << dm.Cn1Query_tm.valueAt(row, dm.Cn1Query_tm.fieldIndex(QStringLiteral("a1"))).toString();
    return ids;
}

} // namespace

class TestPracticeSelection : public QObject
{
    Q_OBJECT

private slots:
    // Program values go back to their defaults before each test, so settings changed by one test
    // never reach the next.
    void init() { bank::pv() = bank::ProgramValues(); }

    // Questions in the states each mode tells apart, all under chapter 0101 (two sections).
    void modesSelectTheirQuestions_data()
    {
        QTest::addColumn<QString>("chapter");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("fromGrid");
        QTest::addColumn<QStringList>("ids");
        // N1 never answered; N2 never answered but voided; W1 wrong (-2); W2 wrong then right three times (0);
        // R1 answered right; V1 voided ("zero"); X1 in the other section, never answered.
        QTest::newRow("new") << "010101" << 1 << false << QStringList{"N1", "Q1", "Q2"};
        // Taking the chapter from the grid picks the same set as the plain call.
        QTest::newRow("new from the grid") << "010101" << 1 << true << QStringList{"N1", "Q1", "Q2"};
        QTest::newRow("wrong") << "010101" << 2 << false << QStringList{"W1"};
        // A review keeps the voided V1 as long as it was answered.
        QTest::newRow("review keeps voided") << "010101" << 3 << false << QStringList{"R1", "V1", "W1", "W2"};
        QTest::newRow("a chapter takes its sections")
            << "0101" << 1 << false << QStringList{"N1", "Q1", "Q2", "Q3", "X1"};
    }

    void modesSelectTheirQuestions()
    {
        QFETCH(QString, chapter);
        QFETCH(int, mode);
        QFETCH(bool, fromGrid);
        QFETCH(QStringList, ids);
        TestBank bank;
        // The xx column gives each seeded row its own place, which the engine's ordering uses.
        bank.openDirect()->execScript(QStringLiteral(R"SQL(
INSERT INTO tab_answ (a1,a2,a2_1,a10,a13,e2,e3,e4,f1,xx) VALUES
  ('N1','A',4,'010101',61,NULL,0,0,0,0), ('N2','A',4,'010101',61,'',0,0,1,0),
  ('W1','A',4,'010101',61,'B',2,-2,0,3), ('W2','A',4,'010101',61,'A',4,0,0,4),
  ('R1','A',4,'010101',61,'A',1,0,0,5), ('V1','A',4,'010101',61,'zero',1,0,1,6),
  ('X1','A',4,'010102',61,'',0,0,0,7);
)SQL"));
        bank::TDM1 dm(bank.appPath());
        QStringList got = selected(dm, ChapterPracticeSql(chapter, PracticeMode(mode), fromGrid));
        // Sorting makes this a comparison of sets only. ordersByTypeThenChapterThenPlace checks
        // the order itself.
        got.sort(); // the order is the engine's sort, checked below
        QCOMPARE(got, ids);
    }

    void ordersByTypeThenChapterThenPlace()
    {
        TestBank bank;
        bank.openDirect()->execScript(QStringLiteral(R"SQL(
INSERT INTO tab_answ (a1,a2,a2_1,a10,a13,f1,xx) VALUES
  ('M2','AB',4,'010101',65,0,1), ('S3','A',4,'010102',61,0,1), ('S2','A',4,'010101',61,0,9), ('S1','A',4,'010101',61,0,2);
)SQL"));
        bank::TDM1 dm(bank.appPath());
        // Type 61 comes before type 65. Within a type, chapter 010101 comes before 010102, and
        // within a chapter the lower place comes first. So S1 (place 2) precedes S2 (place 9), and
        // M2 follows every type-61 row even though its chapter is the first one.
        QCOMPARE(selected(dm, ChapterPracticeSql(QStringLiteral("0101"), PracticeMode::New)),
                 QStringList({"Q1", "S1", "S2", "Q3", "S3", "M2", "Q2"}));
    }

    void loadingARunClearsOnlyTheMarksAndKeepsTheRest()
    {
        TestBank bank;
        // Q1 and Q4 get both a mark (e2_1) and a stored answer (e2) of B.
        bank.openDirect()->execScript(QStringLiteral("UPDATE tab_answ SET e2_1='B', e2='B' WHERE a1 IN ('Q1','Q4')"));
        bank::TDM1 dm(bank.appPath());
        QVERIFY(LoadQuestionSet(dm, ChapterPracticeSql(QStringLiteral("02"), PracticeMode::Review)));
        QCOMPARE(bank.scalar(QStringLiteral("SELECT count(*) FROM tab_answ WHERE e2_1<>''")).toInt(), 0);
        QCOMPARE(bank.scalar(QStringLiteral("SELECT group_concat(a1) FROM tab_answ WHERE e2='B'")).toString(),
                 QStringLiteral("Q1,Q4"));
        // After loading, the dataset sits on its first record. Q4 is the only review question of
        // subject 02.
        QCOMPARE(dm.Cn1Query_tm.text(QStringLiteral("a1")), QStringLiteral("Q4")); // on the first row
        // Section 010102 has no wrong question, so loading its wrong-question set returns false.
        QVERIFY(!LoadQuestionSet(dm, ChapterPracticeSql(QStringLiteral("010102"), PracticeMode::Wrong)));
    }

    void typeBoardDisablesTypesWithoutQuestions()
    {
        TestBank bank;
        bank::TDM1 dm(bank.appPath());
        QVERIFY(LoadQuestionSet(dm, ChapterPracticeSql(QStringLiteral("010101"), PracticeMode::New)));
        QStringList board;
        for (const TypeChoice &c : TypeBoardChoices(dm, dm.Cn1Query_tm))
            board << QStringLiteral("%1:%2:%3").arg(c.code).arg(c.name).arg(c.enabled);
        // Each entry reads code:name:enabled. Code 0 (任意) leads the list, and type 66 is disabled
        // because the set loaded for 010101 holds no type-66 question.
        QCOMPARE(board, QStringList({"0:任意:1", "61:单项选择题:1", "65:多项选择题:1", "66:案例分析题:0"}));
    }

    void pointSelectionFindsAnyOfTheTenColumns()
    {
        TestBank bank;
        bank.openDirect()->execScript(
            QStringLiteral("INSERT INTO tab_answ (a1,a2,a2_1,a10,a13,k3,k7,f1) VALUES "
                           "('K7','A',4,'010101',61,'09',' 01010100001',1), ('K7b','A',4,'010101',61,'09',"
                           "'01010100001',1)"));
        bank::TDM1 dm(bank.appPath());
        // Both seeded rows are voided (f1=1). K7b still matches, while K7, whose k7 begins with a
        // space, does not.
        QCOMPARE(selected(dm, PointPracticeSql(QStringLiteral("01010100001"))), QStringList({"Q1", "K7b"}));
    }

    void sideBoardTotals()
    {
        TestBank bank;
        bank.openDirect()->execScript(
            QStringLiteral("UPDATE tab_kmmc SET C3=12000, D1=3, D2=1 WHERE C1='010101'; "
                           "UPDATE tab_kmmc SET C3=345 WHERE C1='010102'; UPDATE tab_kmmc SET C3=99999 WHERE C1='01'"));
        bank::TDM1 dm(bank.appPath());
        ChapterTotals totals = ReadChapterTotals(dm);
        // Only leaf chapters count: 12000 + 345 plus the rest of the bank's leaves make 12346. The
        // 99999 set on subject 01 is ignored.
        QCOMPARE(totals.questions, 12346); // leaf chapters only
        // The count shown is capped at 10000.
        QCOMPARE(totals.shownQuestions(), 10000);
        // D1=3 answers with D2=1 wrong give 2 / 3 = 66.67.
        QCOMPARE(totals.scoreText().value_or(QString()), QStringLiteral("66.67"));
        totals.answers = 0;
        // With no answers there is no score text at all, rather than a zero.
        QVERIFY(!totals.scoreText());
    }

    void groupsOfTwenty_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<QList<int>>("counts"); // questions in each group, walking forward
        // The window's test walks ordinary sets; here the edges it does not reach: an exact multiple of twenty
        // makes no empty group after it, and an empty set has no group to go to.
        QTest::newRow("40: two full groups") << 40 << QList<int>{20, 20};
        QTest::newRow("empty") << 0 << QList<int>{0};
    }

    void groupsOfTwenty()
    {
        QFETCH(int, total);
        QFETCH(QList<int>, counts);
        GroupPager pager;
        pager.first(total);
        // An empty set has no groups, although its row lists a single count of 0 for the checks
        // below.
        QCOMPARE(pager.groups(), total == 0 ? 0 : counts.size());
        for (int g = 0; g < counts.size(); ++g) {
            QCOMPARE(pager.group(), g + 1);
            QCOMPARE(pager.groupCount(), counts[g]);
            QCOMPARE(pager.groupFirst(), g * 20 + 1);
            // Only a group that is not the last one can step forward.
            QCOMPARE(pager.canNext(), g + 1 < counts.size());
            pager.next();
        }
        // Walking back the same number of steps must end on group 1, with no earlier group to go
        // to.
        for (int g = counts.size(); g > 1; --g)
            pager.previous();
        QCOMPARE(pager.group(), 1);
        QVERIFY(!pager.canPrevious());
        QCOMPARE(pager.groupCount(), counts[0]);
    }
};

EXAMDESK_TEST_MAIN(TestPracticeSelection)
#include "tst_practiceselection.moc"
