/*
 * Checks how exam papers are numbered, registered, created, removed and filled by a draw, against
 * a fresh TestBank for each test. Most tests seed rows straight into the bank through openDirect,
 * then build a TDM1 over the same app path and call NextPaper, RegisterPaper, CreatePaperTable,
 * DrawPaper, DrawRandomQuestions or OpenPaperRows. Results are read back with plain SQL through
 * bank.scalar or through TDM1's datasets. init fixes the clock and the draw seed so titles, dates
 * and draws repeat from run to run, and cleanup undoes both so no later test inherits them.
 */
#include "bank/domain/ProgramValues.h"
#include "bank/domain/Schema.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Clock.h"
#include "bank/engine/Database.h"
#include "bank/engine/Dataset.h"
#include "common/TestBank.h"
#include "common/TestMain.h"
#include "exam/ExamBank.h"
#include "exam/PaperDraw.h"
#include "exam/PaperStore.h"

#include <QSet>

using namespace exam;

namespace {

using PaperRows = QList<QPair<QString, int>>; // tab_cj rows: A1, A3_1

// Inserts one tab_cj row per pair: the table name goes to A1 and the sequence to A3_1. D1 is fixed
// at 2026-12-01, earlier than the clock date init sets.
void listPapers(const TestBank &bank, const PaperRows &rows)
{
    // Writes through a direct connection rather than TDM1, so the rows are in place before the
    // TDM1 under test is made.
    auto db = bank.openDirect();
    for (const auto &[table, sequence] : rows)
        db->exec(QStringLiteral("INSERT INTO tab_cj (A1,A3,A3_1,D1) VALUES (?,'t',?,'2026-12-01')"), {table, sequence});
}

} // namespace

class TestExamPaper : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Fixes the date that paper titles and the tab_cj D1 column are checked against, for
        // example 2026-12-13 in numbering's expected title.
        bank::Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
        // Program values are shared between tests, so each test starts from defaults.
        bank::pv() = bank::ProgramValues();
        // A fixed seed makes the random draw repeat within a run.
        setDrawSeed(20261213);
    }
    void cleanup()
    {
        // An invalid QDateTime and nullopt undo what init set.
        bank::Clock::setFixed(QDateTime());
        setDrawSeed(std::nullopt);
    }

    void numbering_data()
    {
        QTest::addColumn<PaperRows>("rows");
        QTest::addColumn<int>("sequence");
        QTest::addColumn<QString>("table");
        // No listed paper: both the sequence and the table number start at 1.
        QTest::newRow("first paper") << PaperRows{} << 1 << "tab_exam1";
        // The next sequence is one past the highest A3_1, here 3 + 1 = 4, and the table number
        // follows the same rule on the names.
        QTest::newRow("after three") << PaperRows{{"tab_exam1", 1}, {"tab_exam2", 2}, {"tab_exam3", 3}} << 4
                                     << "tab_exam4";
        // With tab_exam3 gone, both the largest sequence and the largest name number are 2, so the
        // number 3 is handed out again.
        QTest::newRow("newest deleted: its number again")
            << PaperRows{{"tab_exam1", 1}, {"tab_exam2", 2}} << 3 << "tab_exam3";
        // The gap left by number 2 is not filled; the highest entries decide, so both come out as
        // 4.
        QTest::newRow("middle deleted") << PaperRows{{"tab_exam1", 1}, {"tab_exam3", 3}} << 4 << "tab_exam4";
        // The sequence and the table number are worked out apart. The sequence is 2 + 1 = 3, while
        // " x " is not a paper name, so the name number is 5 + 1 = 6.
        QTest::newRow("newest name is no paper name") << PaperRows{{"tab_exam5", 1}, {" x ", 2}} << 3 << "tab_exam6";
        // TAB_EXAM3 and tab_exam4 both count as paper names, so the name number is one past 4.
        // Upper case does not stop a name from counting.
        QTest::newRow("name still held by an older paper")
            << PaperRows{{"tab_exam4", 1}, {"TAB_EXAM3", 2}} << 3 << "tab_exam5";
    }

    void numbering()
    {
        QFETCH(PaperRows, rows);
        QFETCH(int, sequence);
        QFETCH(QString, table);
        TestBank bank;
        listPapers(bank, rows);
        bank::TDM1 dm(bank.appPath());
        const NewPaper paper = NextPaper(dm, QStringLiteral("安全生产管理"));
        QCOMPARE(paper.sequence, sequence);
        QCOMPARE(paper.table, table);
        // The title is the clock date, then the subject, then the sequence in brackets.
        QCOMPARE(paper.title, QStringLiteral("2026年12月13日安全生产管理[%1]").arg(sequence));
    }

    // A tab_exam1 with a row exists but is not listed in tab_cj, so NextPaper still picks that
    // name, and CreatePaperTable must replace the leftover table rather than reuse it.
    void leftoverTableIsReplacedAndTheNewRowStays()
    {
        TestBank bank;
        addPaperQuestions(bank, QStringLiteral("S"), 3, 61);
        {
            auto db = bank.openDirect();
            db->execScript(bank::Schema::paperTableSql(QStringLiteral("tab_exam1")));
            db->exec(QStringLiteral("INSERT INTO tab_exam1 (A1) VALUES ('OLD')"));
        }
        bank::TDM1 dm(bank.appPath());
        const NewPaper paper = NextPaper(dm, QStringLiteral("科目"));
        QCOMPARE(paper.table, QStringLiteral("tab_exam1"));
        RegisterPaper(dm, paper);
        CreatePaperTable(dm, paper.table);
        // Zero rows proves the old table with its 'OLD' row was dropped and made again, not kept.
        QCOMPARE(bank.scalar(QStringLiteral("SELECT count(*) FROM tab_exam1")).toInt(), 0);
        QCOMPARE(dm.ADOCn1.columnNames(paper.table), bank::Schema::paperColumns());
        // RegisterPaper's row holds the table name, sequence 1 and the fixed clock date, not the
        // listPapers date.
        QCOMPARE(bank.scalar(QStringLiteral("SELECT A1||' '||A3_1||' '||D1 FROM tab_cj")).toString(),
                 QStringLiteral("tab_exam1 1 2026-12-13"));
        // Names are checked before they become identifiers; nothing else is dropped.
        for (const char *bad : {"tab_answ", "tab_exam1; DROP TABLE tab_answ", "tab_exam", "tab_exam0"})
            QVERIFY_THROWS_EXCEPTION(std::exception, CreatePaperTable(dm, QString::fromLatin1(bad)));
        // tab_answ still exists after the injection-shaped name was refused, so no part of that
        // name ran as SQL.
        QVERIFY(dm.ADOCn1.tableExists(QStringLiteral("tab_answ")));
        // OpenPaperRows refuses a name that is not a paper table as well, even one that exists.
        QVERIFY_THROWS_EXCEPTION(std::exception, OpenPaperRows(dm, QStringLiteral("tab_answ"), ExamMode::Old));
    }

    // Both tab_cj rows go: one name is matched without regard to case, and the other's table never
    // existed.
    void removingAPaperTakesTableAndRow()
    {
        TestBank bank;
        listPapers(bank, {{"tab_exam1", 1}, {"tab_exam2", 2}});
        bank::TDM1 dm(bank.appPath());
        CreatePaperTable(dm, QStringLiteral("tab_exam1"));
        RemovePaper(dm, QStringLiteral("TAB_EXAM1"));
        RemovePaper(dm, QStringLiteral("tab_exam2")); // a row whose table is already gone
        QCOMPARE(bank.scalar(QStringLiteral("SELECT count(*) FROM tab_cj")).toInt(), 0);
        QVERIFY(!dm.ADOCn1.tableExists(QStringLiteral("tab_exam1")));
    }

    // Seeds several question types and chapters to show that only types with a planned count above
    // zero, and only subject 1's chapters, reach the paper.
    void paperTakesThePlanOfEachTypeWithCountAboveZero()
    {
        TestBank bank;
        addPaperQuestions(bank, QStringLiteral("S"), 60, 61);
        addPaperQuestions(bank, QStringLiteral("M"), 35, 65);
        // Type 66 questions get chapter 010102, which is still inside subject 1's '01' prefix.
        addPaperQuestions(bank, QStringLiteral("C"), 19, 66, QStringLiteral("010102"));
        addPaperQuestions(bank, QStringLiteral("J"), 5, 71); // a type outside the plan
        // Chapter 020101 lies outside the '01' prefix, so these type 61 questions must not be
        // drawn.
        addPaperQuestions(bank, QStringLiteral("T"), 10, 61, QStringLiteral("020101"));
        auto db = bank.openDirect();
        // Twenty case questions, all drawn; one of them has no text row.
        db->execScript(QStringLiteral("INSERT INTO tab_answ (a1,a2,a2_1,a10,a13,f1) VALUES ('CX','A',4,'010102',66,0);"
                                      "INSERT INTO tab_exer (a1,a15) VALUES ('Q1','1'),('Q3','3');"));
        // Type 71 gets a type-table row with a count of 10, yet the expected counts below hold no
        // type 71 rows.
        db->exec(QStringLiteral("INSERT INTO tab_tx1 (A1,B1,B2,B3,time) VALUES (71,'判断题',10,1,1)"));
        // Setting type 65's count to 0 is why the 35 M questions are missing from the expected
        // result.
        db->exec(QStringLiteral("UPDATE tab_tx1 SET B2=0 WHERE A1=65"));
        bank::TDM1 dm(bank.appPath());
        CreatePaperTable(dm, QStringLiteral("tab_exam1"));
        // The expected split is 61:50 and 66:19. The 66 pool has 20 questions, but CX has no
        // tab_exer row and is left out.
        QCOMPARE(DrawPaper(dm, 1, QStringLiteral("tab_exam1")), DrawResult::Drawn);
        QCOMPARE(bank.scalar(QStringLiteral("SELECT group_concat(A13||':'||n, ' ') FROM (SELECT A13, count(*) n "
                                            "FROM tab_exam1 GROUP BY A13)"))
                     .toString(),
                 QStringLiteral("61:50 66:19"));
        // Only the subject's chapters; the pool stays open for the exam's answers, unfiltered, with the paper's own
        // questions.
        QCOMPARE(bank.scalar(QStringLiteral("SELECT count(*) FROM tab_exam1 WHERE A10 NOT LIKE '01%'")).toInt(), 0);
        // DrawPaper leaves Cn1Query_tm open with no filter, holding exactly the 69 drawn
        // questions, so the exam that follows can use it.
        QVERIFY(dm.Cn1Query_tm.active());
        QVERIFY(dm.Cn1Query_tm.filter().isEmpty());
        QCOMPARE(dm.Cn1Query_tm.recordCount(), 50 + 19);
        // Reads the a1 column of every pool row, sorts it and compares it with the paper's sorted
        // A1 list, so the pool and the paper hold the same ids.
        QStringList pool;
        for (int row = 0; row < dm.Cn1Query_tm.recordCount(); ++row)
            pool << dm.Cn1Query_tm.valueAt(row, dm.Cn1Query_tm.fieldIndex(QStringLiteral("a1"))).toString();
        pool.sort();
        QCOMPARE(pool.join(QLatin1Char(',')),
                 bank.scalar(QStringLiteral("SELECT group_concat(A1) FROM (SELECT A1 FROM tab_exam1 ORDER BY A1)"))
                     .toString());
        // The explanation comes along; a question without a text row does not.
        QCOMPARE(bank.scalar(QStringLiteral("SELECT count(*) FROM tab_exam1 WHERE jx IS NOT NULL AND A1 LIKE 'C%'"))
                         .toInt() > 0,
                 true);
        // CX was in the draw's pool but has no text row, so it does not reach the paper.
        QCOMPARE(bank.scalar(QStringLiteral("SELECT count(*) FROM tab_exam1 WHERE A1='CX'")).toInt(), 0);
    }

    // Runs sixty draws of 50 from one pool to check eligibility, no repeats, change between draws
    // and full coverage.
    void drawsAreUniformWithoutRepeats()
    {
        TestBank bank;
        // Eligible pool for type 61 in chapter '01': the 60 S questions plus the bank's Q1 and Q3,
        // 62 in all.
        const QStringList eligible = addPaperQuestions(bank, QStringLiteral("S"), 60, 61);
        // f1 = 1 marks these as voided, so they must never appear.
        addPaperQuestions(bank, QStringLiteral("V"), 5, 61, QStringLiteral("010101"), 1);          // voided
        // A null f1 also excludes a question, so the N questions must not appear either.
        addPaperQuestions(bank, QStringLiteral("N"), 5, 61, QStringLiteral("010101"), QVariant()); // f1 null
        bank::TDM1 dm(bank.appPath());
        QSet<QString> seen;
        QStringList first;
        for (int draw = 0; draw < 60; ++draw) {
            const QStringList ids = DrawRandomQuestions(dm, 61, 50, QStringLiteral("01"));
            QCOMPARE(ids.size(), 50);
            // The set size equals the list size, so no id appears twice in one draw.
            QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 50);
            for (const QString &id : ids)
                QVERIFY2(eligible.contains(id) || id == QLatin1String("Q1") || id == QLatin1String("Q3"),
                         qPrintable(id));
            if (draw == 0)
                first = ids;
            else if (draw == 1)
                QVERIFY(ids != first); // two papers one after the other differ
            seen.unite(QSet<QString>(ids.begin(), ids.end()));
        }
        // Every eligible question comes up, the last of the pool's order (most answered) included.
        QCOMPARE(seen.size(), 62);
        QVERIFY(seen.contains(eligible.last()));
        // A short pool gives what it has, without looping; an empty one gives nothing.
        QCOMPARE(DrawRandomQuestions(dm, 65, 30, QStringLiteral("01")), QStringList{QStringLiteral("Q2")});
        QCOMPARE(DrawRandomQuestions(dm, 66, 20, QStringLiteral("01")), QStringList());
        // An empty id list inserts nothing and reports 0.
        QCOMPARE(InsertPaperQuestions(dm.ADOCn1, QStringLiteral("tab_exam1"), {}), 0);
    }

    // A paper with fewer questions than the plan, and no type 66 at all, still counts as Drawn.
    // Opened in New mode, its rows are sorted by type, then by id.
    void shortPaperStillOpensSortedAndUnanswered()
    {
        TestBank bank;
        addPaperQuestions(bank, QStringLiteral("S"), 3, 61);
        addPaperQuestions(bank, QStringLiteral("M"), 2, 65);
        auto db = bank.openDirect();
        // Gives the S questions bank answers of 'A' in both e2_1 and e2. This shows that New mode
        // blanks E2_1 on the paper but keeps the copied E2.
        db->exec(QStringLiteral("UPDATE tab_answ SET e2_1='A', e2='A' WHERE a1 LIKE 'S%'"));
        bank::TDM1 dm(bank.appPath());
        CreatePaperTable(dm, QStringLiteral("tab_exam1"));
        QCOMPARE(DrawPaper(dm, 1, QStringLiteral("tab_exam1")), DrawResult::Drawn); // no case question at all
        QVERIFY(OpenPaperRows(dm, QStringLiteral("tab_exam1"), ExamMode::New));
        bank::Dataset &paper = dm.Cn1Query_exam;
        QStringList order;
        // The loop reads every row in the order the dataset gives, checking that E2_1 is empty on
        // each.
        for (paper.first(); !paper.eof(); paper.next()) {
            order << paper.text(QStringLiteral("A13")) + QLatin1Char(':') + paper.text(QStringLiteral("A1"));
            QVERIFY(paper.text(QStringLiteral("E2_1")).isEmpty());
        }
        // Sorted by A13 (type), then by A1 within a type.
        QCOMPARE(order, QStringList({"61:S001", "61:S002", "61:S003", "65:M001", "65:M002"}));
        // The last answer stays as it was copied.
        QCOMPARE(bank.scalar(QStringLiteral("SELECT E2 FROM tab_exam1 WHERE A1='S001'")).toString(),
                 QStringLiteral("A"));
        // A review leaves the answers; an empty paper does not open.
        db->exec(QStringLiteral("UPDATE tab_exam1 SET E2_1='B' WHERE A1='S001'"));
        // Old mode opens the paper as stored, so the 'B' written into E2_1 is still there.
        QVERIFY(OpenPaperRows(dm, QStringLiteral("tab_exam1"), ExamMode::Old));
        QCOMPARE(paper.text(QStringLiteral("E2_1")), QStringLiteral("B"));
        CreatePaperTable(dm, QStringLiteral("tab_exam2"));
        // tab_exam2 was made but never drawn into, so it has no rows and OpenPaperRows reports
        // false.
        QVERIFY(!OpenPaperRows(dm, QStringLiteral("tab_exam2"), ExamMode::New));
    }

    void subjectWithoutQuestionsDrawsNothing()
    {
        TestBank bank;
        bank::TDM1 dm(bank.appPath());
        CreatePaperTable(dm, QStringLiteral("tab_exam1"));
        // Subject 3 has no questions in the test bank, so the draw reports NoQuestions.
        QCOMPARE(DrawPaper(dm, 3, QStringLiteral("tab_exam1")), DrawResult::NoQuestions);
        // Subject 2 holds only a question whose state is null: it counts as voided and is never drawn.
        QCOMPARE(DrawPaper(dm, 2, QStringLiteral("tab_exam1")), DrawResult::NoQuestions);
        // Planned counts per subject and type as the test bank holds them. A pair with nothing
        // planned gives 0, as with (5,61) and (1,64).
        QCOMPARE(DrawPlanCount(5, 64), 6);
        QCOMPARE(DrawPlanCount(5, 61), 0);
        QCOMPARE(DrawPlanCount(4, 66), 20);
        QCOMPARE(DrawPlanCount(1, 64), 0);
    }
};

EXAMDESK_TEST_MAIN(TestExamPaper)
#include "tst_exampaper.moc"
