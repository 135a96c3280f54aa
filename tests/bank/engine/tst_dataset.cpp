/*
 * Exercises the engine's Dataset against a TestBank database: navigation by record number,
 * filters, sorts, locate, edits that are written back to the bank, rollback, and a DatasetModel
 * that mirrors a dataset. The tests that only read share one bank and connection, opened in
 * initTestCase. The other tests build their own TestBank, so what they write cannot reach the
 * shared one. Every test follows the same order of calls: set a table or query, open, optionally
 * filter and sort, then move or edit. Errors are checked by exception type, and for bad filters
 * and sorts by what the message names.
 */
#include "bank/engine/Database.h"
#include "bank/engine/Dataset.h"
#include "common/TestBank.h"
#include "common/TestMain.h"
#include "ui/DatasetModel.h"

#include <QSignalSpy>

#include <memory>

using namespace bank;
using ui::DatasetModel;

namespace {

// The message of the std::invalid_argument that f throws; empty when it throws none.
template <typename F> QString invalidArgumentOf(F f)
{
    // Only std::invalid_argument is caught. Any other exception escapes and fails the test, so it
    // cannot pass as an empty message.
    try {
        f();
    } catch (const std::invalid_argument &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

} // namespace

class TestDataset : public QObject
{
    Q_OBJECT

    // One bank for the table-driven tests that only read.
    std::unique_ptr<TestBank> m_bank;
    // Opened from m_bank. It is released before the bank in cleanupTestCase, so the connection
    // never outlives the bank it came from.
    std::unique_ptr<Database> m_db;

private slots:
    void initTestCase()
    {
        m_bank = std::make_unique<TestBank>();
        m_db = m_bank->openDirect();
    }

    void cleanupTestCase()
    {
        // The reset order matters: the connection goes first, then the bank that owns its file.
        m_db.reset();
        m_bank.reset();
    }

    void navigatesByRecordNumber()
    {
        TestBank bank;
        auto db = bank.openDirect();
        Dataset kmmc(*db);
        kmmc.setTable(QStringLiteral("tab_kmmc"), QStringLiteral("bh"));
        kmmc.open();
        // Opening lands on the first record, and record numbers count from 1.
        QCOMPARE(kmmc.recordCount(), 7);
        QCOMPARE(kmmc.recNo(), 1);
        QCOMPARE(kmmc.text(QStringLiteral("c1")), QStringLiteral("0")); // field names ignore case
        QStringList codes;
        // After the last next() eof turns true but the record number stays at the last row, 7, as
        // checked below.
        for (kmmc.first(); !kmmc.eof(); kmmc.next())
            codes << kmmc.text(QStringLiteral("C1"));
        // The rows come in the order of the "bh" column given to setTable, not in the order of C1.
        QCOMPARE(codes, QStringList({"0", "01", "0101", "010101", "010102", "02", "020101"}));
        QCOMPARE(kmmc.recNo(), 7);
        kmmc.setRecNo(3);
        QCOMPARE(kmmc.text(QStringLiteral("C2")), QStringLiteral("第一章"));
        // A number outside 1..recordCount is ignored rather than clamped, so the dataset stays on
        // record 3.
        kmmc.setRecNo(99); // out of range: no move
        QCOMPARE(kmmc.recNo(), 3);
        // An unknown field name is an error, not a null value.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, kmmc.value(QStringLiteral("nosuchfield")));

        // On a query with no rows both ends are reached at once, the record number is 0, and a
        // field of the table still reads as null.
        Dataset empty(*db);
        empty.setQuery(QStringLiteral("SELECT * FROM tab_rz"));
        empty.open();
        QVERIFY(empty.eof() && empty.bof());
        QCOMPARE(empty.recNo(), 0);
        QVERIFY(empty.isNull(QStringLiteral("A1")));
    }

    void filtersSortsAndLocates_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("ids");
        // Each row gives a filter, a sort and the a1 values expected in order. The query itself
        // orders by a1, so "all" checks plain order.
        QTest::newRow("all") << ""
                             << "" << QStringList({"Q1", "Q2", "Q3", "Q4"});
        QTest::newRow("type") << "A13=61"
                              << "" << QStringList({"Q1", "Q3", "Q4"});
        // Q4 passes every test but the last, whose field is null there: a null is not "unequal" to 1.
        QTest::newRow("like and null") << "A13=61 and a10 like '0*' and f1<>1"
                                       << "" << QStringList({"Q1", "Q3"});
        QTest::newRow("text ignores case") << "a2='abd'"
                                           << "" << QStringList({"Q2"});
        QTest::newRow("or and parentheses") << "(a13=65 or a10='020101') and not a1='Q4'"
                                            << "" << QStringList({"Q2"});
        QTest::newRow("is null") << "f1 is null"
                                 << "" << QStringList({"Q4"});
        // 20000 terms joined by "and" stay flat and must pass. Only nesting depth is limited, as
        // badFilterIsRefused shows.
        QTest::newRow("long run of terms")
            << QString(QStringLiteral("a1<>'x' and ").repeated(20000) + "a13=65") << "" << QStringList({"Q2"});
        // Sixty levels pass, while sixty-five are refused in badFilterIsRefused, so the depth
        // limit lies between the two.
        QTest::newRow("nested within the limit")
            << QString(QStringLiteral("(").repeated(60) + "a1='Q3' or a1='Q4'" + QStringLiteral(")").repeated(60)) << ""
            << QStringList({"Q3", "Q4"});
        QTest::newRow("bracketed field") << "[a10]='010101'"
                                         << "" << QStringList({"Q1", "Q2"});
        QTest::newRow("descending") << ""
                                    << "a10 DESC, a1 ASC" << QStringList({"Q4", "Q3", "Q1", "Q2"});
        // Read as text, the a2_1 values would sort differently, so this order proves they are
        // compared as numbers.
        QTest::newRow("numbers sort as numbers") << ""
                                                 << "a2_1 desc,xx" << QStringList({"Q2", "Q1", "Q3", "Q4"});
    }

    void filtersSortsAndLocates()
    {
        QFETCH(QString, filter);
        QFETCH(QString, sort);
        QFETCH(QStringList, ids);
        Database *db = m_db.get();
        Dataset tm(*db);
        // The third argument names tab_answ as the table these rows belong to.
        tm.setQuery(QStringLiteral("SELECT * FROM tab_answ ORDER BY a1"), {}, QStringLiteral("tab_answ"));
        tm.open();
        // An empty filter with filtering switched on shows every row.
        tm.setFilter(filter);
        tm.setFiltered(true);
        tm.setSort(sort);
        QStringList seen;
        for (tm.first(); !tm.eof(); tm.next())
            seen << tm.text(QStringLiteral("a1"));
        QCOMPARE(seen, ids);
        // Locate searches the filtered, sorted view, so the last expected id lands on record
        // ids.size(). A failed locate leaves the record where it was.
        QVERIFY(tm.locate(QStringLiteral("a1"), ids.last()));
        QCOMPARE(tm.recNo(), int(ids.size()));
        QVERIFY(!tm.locate(QStringLiteral("a1"), QStringLiteral("nope")));
        QCOMPARE(tm.recNo(), int(ids.size()));
    }

    void badFilterIsRefused_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("named"); // what the message must name besides the dataset
        QTest::newRow("unclosed text") << "a1 = 'unclosed"
                                       << "";
        QTest::newRow("no value") << "a1 =="
                                  << "";
        // 27000 levels must come back as the same invalid_argument as a syntax error.
        QTest::newRow("deep parentheses")
            << QString(QStringLiteral("(").repeated(27000) + "a1='Q1'" + QStringLiteral(")").repeated(27000)) << "";
        QTest::newRow("deep not") << QString(QStringLiteral("not ").repeated(27000) + "a1='Q1'") << "";
        QTest::newRow("one level too deep")
            << QString(QStringLiteral("(").repeated(65) + "a1='Q1'" + QStringLiteral(")").repeated(65)) << "";
        // Here the message must also name the unknown field, a99.
        QTest::newRow("unknown field") << "a13=61 and a99 like 'x*'"
                                       << "a99";
    }

    // A filter the dataset cannot apply is an error naming the dataset (and the field), not an empty grid;
    // the filter in place stays.
    void badFilterIsRefused()
    {
        QFETCH(QString, filter);
        QFETCH(QString, named);
        Database *db = m_db.get();
        Dataset tm(*db, QStringLiteral("Cn1Query_tm"));
        tm.setTable(QStringLiteral("tab_answ"));
        tm.open();
        // A valid filter is already in force. The unchanged count of 3 afterwards shows it is
        // still applied, not merely remembered.
        tm.setFilter(QStringLiteral("a13=61"));
        tm.setFiltered(true);
        const QString message = invalidArgumentOf([&] { tm.setFilter(filter); });
        QVERIFY2(message.contains(QLatin1String("Cn1Query_tm")), qPrintable(message));
        QVERIFY2(message.contains(named), qPrintable(message));
        QCOMPARE(tm.filter(), QStringLiteral("a13=61"));
        QCOMPARE(tm.recordCount(), 3);
    }

    void filterAndSortSetBeforeOpenAreCheckedAtOpen()
    {
        TestBank bank;
        auto db = bank.openDirect();
        Dataset tm(*db, QStringLiteral("Cn1Query_tm"));
        // Filter and sort set before open are not checked yet. open() checks them against the
        // query's own columns, a1 and a10, and stays closed when it refuses them.
        tm.setQuery(QStringLiteral("select a1, a10 from tab_answ order by a1"));
        tm.setFilter(QStringLiteral("a13=61")); // a field of the table, but not of these rows
        tm.setFiltered(true);
        QVERIFY(invalidArgumentOf([&] { tm.open(); }).contains(QLatin1String("a13")));
        QVERIFY(!tm.active());
        tm.setFilter(QStringLiteral("a10 like '01*'"));
        tm.setSort(QStringLiteral("a2 desc"));
        QVERIFY(invalidArgumentOf([&] { tm.open(); }).contains(QLatin1String("a2")));
        QVERIFY(!tm.active());
        // With a valid filter and sort, 3 rows match a10 like '01*', and descending a1 puts Q3
        // first.
        tm.setSort(QStringLiteral("a1 desc"));
        tm.open();
        QCOMPARE(tm.recordCount(), 3);
        QCOMPARE(tm.text(QStringLiteral("a1")), QStringLiteral("Q3"));
        // Once open, a bad sort is refused at once and the previous sort stays.
        QVERIFY(invalidArgumentOf([&] { tm.setSort(QStringLiteral("nosuch")); }).contains(QLatin1String("nosuch")));
        QCOMPARE(tm.sort(), QStringLiteral("a1 desc"));
    }

    void locateHonoursCase()
    {
        TestBank bank;
        auto db = bank.openDirect();
        Dataset tm(*db);
        tm.setTable(QStringLiteral("tab_answ"));
        tm.open();
        // Locate compares case-sensitively by default, and a miss does not move the dataset.
        QVERIFY(!tm.locate(QStringLiteral("a1"), QStringLiteral("q3")));
        QVERIFY(tm.locate(QStringLiteral("a1"), QStringLiteral("q3"), Qt::CaseInsensitive));
        QCOMPARE(tm.text(QStringLiteral("a1")), QStringLiteral("Q3"));
    }

    void editsAppendsAndDeletesWriteBack()
    {
        TestBank bank;
        auto db = bank.openDirect();
        Dataset tm(*db);
        // The '?' is bound to "0101%". Field names come back as the query wrote them, in lower
        // case, yet "E2" below still finds e2.
        tm.setQuery(QStringLiteral("select a1, e2, e3 from tab_answ where a10 like ? order by a1"),
                    {QStringLiteral("0101%")}, QStringLiteral("tab_answ"));
        tm.open();
        QCOMPARE(tm.recordCount(), 3);
        QCOMPARE(tm.fieldNames(), QStringList({"a1", "e2", "e3"}));
        tm.setRecNo(2);
        tm.edit();
        tm.setValue(QStringLiteral("E2"), QStringLiteral("AB"));
        QCOMPARE(tm.text(QStringLiteral("e2")), QStringLiteral("AB")); // the edit buffer is what reads
        tm.post();
        // Reading through the bank, not the dataset, proves that post() wrote the row.
        QCOMPARE(bank.scalar(QStringLiteral("SELECT e2 FROM tab_answ WHERE a1='Q2'")).toString(), QStringLiteral("AB"));

        Dataset rz(*db);
        rz.setTable(QStringLiteral("tab_rz"));
        rz.open();
        // tab_rz starts empty. After post() the dataset row carries B2 as the table stored it, not
        // only the A1 that was set.
        rz.append();
        rz.setValue(QStringLiteral("A1"), QStringLiteral("2026-12-13"));
        rz.post();
        QCOMPARE(rz.recordCount(), 1);
        QCOMPARE(rz.intValue(QStringLiteral("B2")), 0); // the table's default came back with the new row
        // remove() deletes from the table as well as from the dataset.
        rz.remove();
        QVERIFY(rz.isEmpty());
        QCOMPARE(bank.scalar(QStringLiteral("SELECT count(*) FROM tab_rz")).toInt(), 0);

        Dataset sums(*db);
        // A query with no update table can be opened, read and even edited in memory. It fails
        // only at post().
        sums.setQuery(QStringLiteral("select sum(C3) as count_c3 from tab_kmmc where length(c1)=6"));
        sums.open();
        QCOMPARE(sums.intValue(QStringLiteral("count_c3")), 4);
        sums.edit();
        sums.setValue(QStringLiteral("count_c3"), 1);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, sums.post()); // a query without an update table is read-only
    }

    void rollbackRestoresRowsInMemory()
    {
        TestBank bank;
        auto db = bank.openDirect();
        Dataset kmmc(*db);
        kmmc.setTable(QStringLiteral("tab_kmmc"), QStringLiteral("bh"));
        kmmc.open();
        QVERIFY(kmmc.locate(QStringLiteral("C1"), QStringLiteral("0101")));
        {
            // The Transaction is never committed, so leaving the block undoes the post. The
            // dataset's copy of the row reverts with it and stays on record 0101.
            Transaction tx(*db);
            kmmc.edit();
            kmmc.setValue(QStringLiteral("D1"), 42);
            kmmc.post();
            QCOMPARE(kmmc.intValue(QStringLiteral("D1")), 42);
        }
        QCOMPARE(kmmc.intValue(QStringLiteral("D1")), 0);
        QCOMPARE(kmmc.text(QStringLiteral("C1")), QStringLiteral("0101"));
        QCOMPARE(bank.scalar(QStringLiteral("SELECT D1 FROM tab_kmmc WHERE C1='0101'")).toInt(), 0);
    }

    void modelFollowsTheDataset()
    {
        TestBank bank;
        auto db = bank.openDirect();
        Dataset kmmc(*db);
        kmmc.setTable(QStringLiteral("tab_kmmc"), QStringLiteral("bh"));
        // The model is attached before open(). It shows two columns, C2 and C3, with their own
        // headers, and C3 is right-aligned.
        DatasetModel model(&kmmc, {{QStringLiteral("C2"), QStringLiteral("章节名称")},
                                   {QStringLiteral("C3"), QStringLiteral("习题数目"), Qt::AlignRight}});
        QSignalSpy current(&model, &DatasetModel::currentRowChanged);
        kmmc.open();
        // The model follows open() and then filtering: 7 rows, then 6 once the "0" row is hidden.
        QCOMPARE(model.rowCount(), 7);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("习题数目"));
        kmmc.setFilter(QStringLiteral("c1<>'0'"));
        kmmc.setFiltered(true);
        QCOMPARE(model.rowCount(), 6);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("科目一"));
        // Record 2 is model row 1, because the signal counts rows from 0.
        kmmc.setRecNo(2);
        QCOMPARE(current.last().at(0).toInt(), 1);
        kmmc.edit();
        kmmc.setValue(QStringLiteral("C3"), 9);
        kmmc.post();
        // A posted edit reaches the model's cell at row 1, column 1 (C3).
        QCOMPARE(model.data(model.index(1, 1)).toInt(), 9);
    }
};

EXAMDESK_TEST_MAIN(TestDataset)
#include "tst_dataset.moc"
