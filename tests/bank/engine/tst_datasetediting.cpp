// Editing through a dataset as the windows do it: moving on posts, queries write back to their update table,
// only changed columns are written, and locating stays right while rows change.
#include "bank/engine/Database.h"
#include "bank/engine/Dataset.h"
#include "common/TestBank.h"
#include "common/TestMain.h"

#include <functional>
#include <map>
#include <memory>

using namespace bank;

namespace {

// Only exceptions of type Error are turned into a message. Any other type escapes and fails the
// test.
template <typename Error, typename F> QString errorOf(F f)
{
    try {
        f();
    } catch (const Error &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// The values of one field over the seen rows, in order (the current row moves to the end).
QStringList seen(Dataset &ds, const QString &field)
{
    QStringList values;
    // The walk leaves the dataset past its last row. Callers that need a position afterwards
    // locate it again.
    for (ds.first(); !ds.eof(); ds.next())
        values << ds.text(field);
    return values;
}

} // namespace

class TestDatasetEditing : public QObject
{
    Q_OBJECT

    // One bank for the table-driven tests; each row's changes are undone by a transaction it never commits.
    std::unique_ptr<TestBank> m_bank;
    std::unique_ptr<Database> m_db;

private slots:
    void initTestCase()
    {
        m_bank = std::make_unique<TestBank>();
        m_db = m_bank->openDirect();
    }

    void cleanupTestCase()
    {
        m_db.reset();
        m_bank.reset();
    }

    void movingOnPostsTheEdit_data()
    {
        // Each row names an entry of the operations map below, and the record number the dataset
        // must stand on after cancel().
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("recNo"); // where the dataset stands afterwards
        // Starting from record 3: next gives 4 and prior gives 2. A filter text alone changes
        // nothing while filtering is off, so that row stays on 3. Filtering on, or a new sort,
        // returns to record 1. A requery, or a locate that misses, keeps record 3.
        QTest::newRow("next") << "next" << 4;
        QTest::newRow("prior") << "prior" << 2;
        QTest::newRow("first") << "first" << 1;
        QTest::newRow("last") << "last" << 7;
        QTest::newRow("record number") << "setRecNo" << 5;
        QTest::newRow("the same record number") << "setRecNo3" << 3;
        QTest::newRow("locate") << "locate" << 6;
        QTest::newRow("locate, not found") << "locateMissing" << 3;
        // append posts the edit and leaves a new row in Insert state. cancel() drops that row and
        // goes back to record 3.
        QTest::newRow("append") << "append" << 3;
        QTest::newRow("filter text") << "setFilter" << 3;
        QTest::newRow("filter on") << "setFiltered" << 1;
        QTest::newRow("sort") << "setSort" << 1;
        QTest::newRow("requery") << "requery" << 3;
    }

    // The notes pane and the question editor leave their dataset editing while the candidate moves on.
    void movingOnPostsTheEdit()
    {
        QFETCH(QString, operation);
        QFETCH(int, recNo);
        Database *db = m_db.get();
        // Never committed, so the rollback at the end of each row restores tab_kmmc for the next
        // one.
        Transaction undo(*db);
        Dataset kmmc(*db, QStringLiteral("Cn1Table_kmmc"));
        kmmc.setTable(QStringLiteral("tab_kmmc"), QStringLiteral("bh"));
        kmmc.open();
        kmmc.setRecNo(3);
        kmmc.edit();
        // A pending edit on record 3, whose C1 is '0101', that no operation posts explicitly.
        kmmc.setValue(QStringLiteral("C2"), QStringLiteral("第一章（改）"));

        const std::map<QString, std::function<void()>> operations = {
            {QStringLiteral("next"), [&] { kmmc.next(); }},
            {QStringLiteral("prior"), [&] { kmmc.prior(); }},
            {QStringLiteral("first"), [&] { kmmc.first(); }},
            {QStringLiteral("last"), [&] { kmmc.last(); }},
            {QStringLiteral("setRecNo"), [&] { kmmc.setRecNo(5); }},
            {QStringLiteral("setRecNo3"), [&] { kmmc.setRecNo(3); }},
            {QStringLiteral("locate"), [&] { QVERIFY(kmmc.locate(QStringLiteral("C1"), QStringLiteral("02"))); }},
            {QStringLiteral("locateMissing"),
             [&] { QVERIFY(!kmmc.locate(QStringLiteral("C1"), QStringLiteral("99"))); }},
            {QStringLiteral("append"), [&] { kmmc.append(); }},
            {QStringLiteral("setFilter"), [&] { kmmc.setFilter(QStringLiteral("c1<>'0'")); }},
            {QStringLiteral("setFiltered"), [&] { kmmc.setFiltered(true); }},
            {QStringLiteral("setSort"), [&] { kmmc.setSort(QStringLiteral("bh desc")); }},
            {QStringLiteral("requery"), [&] { kmmc.requery(); }},
        };
        // at() throws for a name missing from the map, so a misspelt data row fails rather than
        // doing nothing.
        operations.at(operation)();

        // The bank already holds the new text, so every operation posted the edit before doing its
        // own work, even setRecNo(3), which does not move.
        QCOMPARE(db->scalar(QStringLiteral("SELECT C2 FROM tab_kmmc WHERE C1='0101'")).toString(),
                 QStringLiteral("第一章（改）"));
        QCOMPARE(kmmc.state(), operation == QLatin1String("append") ? Dataset::State::Insert : Dataset::State::Browse);
        // In Browse state there is nothing to cancel. After append this drops the blank new row.
        kmmc.cancel();
        QCOMPARE(kmmc.recNo(), recNo);
        // The dataset's own copy of the row also shows the posted text.
        QVERIFY(kmmc.locate(QStringLiteral("C1"), QStringLiteral("0101")));
        QCOMPARE(kmmc.text(QStringLiteral("C2")), QStringLiteral("第一章（改）"));
    }

    // When the bank refuses the edit, moving on fails and nothing is lost: the dataset stays on the row, still
    // editing, and a corrected value then goes through.
    void failedPostKeepsTheEdit()
    {
        TestBank bank;
        auto db = bank.openDirect();
        // The trigger aborts any update that sets C2 to empty text, so post() raises DbError.
        db->execScript(QStringLiteral("CREATE TRIGGER no_empty_name BEFORE UPDATE OF C2 ON tab_kmmc "
                                      "WHEN NEW.C2 = '' BEGIN SELECT RAISE(ABORT, 'empty name'); END"));
        Dataset kmmc(*db, QStringLiteral("Cn1Table_kmmc"));
        kmmc.setTable(QStringLiteral("tab_kmmc"), QStringLiteral("bh"));
        kmmc.open();
        // Each of these must post before it acts, so each must fail with the same error.
        const std::vector<std::function<void()>> movesOn = {
            [&] { kmmc.next(); },
            [&] { kmmc.locate(QStringLiteral("C1"), QStringLiteral("02")); },
            [&] { kmmc.setSort(QStringLiteral("bh desc")); },
            [&] { kmmc.requery(); },
        };
        kmmc.setRecNo(3);
        kmmc.edit();
        // Empty text, not null: the trigger's "= ''" test does not match a null.
        kmmc.setValue(QStringLiteral("C2"), QString(QLatin1String("")));
        for (const auto &moveOn : movesOn) {
            // After each failure the edit is untouched: still Edit, still record 3, and the buffer
            // still holds the refused value.
            QVERIFY_THROWS_EXCEPTION(DbError, moveOn());
            QCOMPARE(kmmc.state(), Dataset::State::Edit);
            QCOMPARE(kmmc.recNo(), 3);
            QCOMPARE(kmmc.text(QStringLiteral("C2")), QString(QLatin1String("")));
        }
        // The refused setSort never took effect, and the bank still has the original name.
        QCOMPARE(kmmc.sort(), QString());
        QCOMPARE(db->scalar(QStringLiteral("SELECT C2 FROM tab_kmmc WHERE C1='0101'")).toString(),
                 QStringLiteral("第一章"));
        // With an accepted value, next() posts and moves to record 4.
        kmmc.setValue(QStringLiteral("C2"), QStringLiteral("第一章（改）"));
        kmmc.next();
        QCOMPARE(kmmc.recNo(), 4);
        QCOMPARE(db->scalar(QStringLiteral("SELECT C2 FROM tab_kmmc WHERE C1='0101'")).toString(),
                 QStringLiteral("第一章（改）"));
    }

    // A new row is posted when something was set in it; a blank one is dropped when the dataset moves on.
    void movingOnFromANewRow()
    {
        TestBank bank;
        auto db = bank.openDirect();
        Dataset kmmc(*db, QStringLiteral("Cn1Table_kmmc"));
        kmmc.setTable(QStringLiteral("tab_kmmc"), QStringLiteral("bh"));
        kmmc.open();
        // A new row with nothing set is dropped when the dataset moves, and nothing is inserted.
        // Both counts stay at 7.
        kmmc.append();
        kmmc.first();
        QCOMPARE(kmmc.state(), Dataset::State::Browse);
        QCOMPARE(kmmc.recordCount(), 7);
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM tab_kmmc")).toInt(), 7);

        // Once fields are set, moving on inserts the row: the dataset holds 8 rows and the bank
        // holds the new C2.
        kmmc.append();
        kmmc.setValue(QStringLiteral("C1"), QStringLiteral("03"));
        kmmc.setValue(QStringLiteral("C2"), QStringLiteral("科目三"));
        kmmc.first();
        QCOMPARE(kmmc.recordCount(), 8);
        QCOMPARE(db->scalar(QStringLiteral("SELECT C2 FROM tab_kmmc WHERE C1='03'")).toString(),
                 QStringLiteral("科目三"));
        QVERIFY(kmmc.locate(QStringLiteral("C1"), QStringLiteral("03")));
        QCOMPARE(kmmc.intValue(QStringLiteral("D1")), 0); // the table's default came back with the row
    }

    void updatableQueries_data()
    {
        QTest::addColumn<QString>("sql");
        // For "renamed column" the field is last_answer, yet the write must still land in the e2
        // column.
        QTest::addColumn<QString>("field"); // the field that shows e2
        QTest::newRow("alias") << "select a.* from tab_answ a order by a.a1"
                               << "e2";
        QTest::newRow("alias with as") << "select a.a1, a.e2 from tab_answ as a order by a.a1"
                                       << "e2";
        QTest::newRow("quoted name") << "select t.a1, t.e2 from \"tab_answ\" t order by t.a1"
                                     << "e2";
        QTest::newRow("schema name") << "select a.a1, a.e2 from main.tab_answ a order by a.a1"
                                     << "e2";
        QTest::newRow("select all") << "select all a.a1, a.e2 from tab_answ a order by a.a1"
                                    << "e2";
        // In these rows tab_answ is not the only or first table: it is joined second, joined by
        // comma under its bare name, ordered by position, or surrounded by subqueries. The query
        // text also hides "from", "union" and "distinct" inside a comment and a string.
        QTest::newRow("joined, second") << "select a.a1, a.e2, k.C2 from tab_kmmc k join tab_answ a on a.a10 = k.C1 "
                                           "order by a.a1"
                                        << "e2";
        QTest::newRow("joined by comma, no alias")
            << "select tab_answ.a1, tab_answ.e2, k.C2 from tab_kmmc k, tab_answ where k.C1 = tab_answ.a10 "
               "order by tab_answ.a1"
            << "e2";
        QTest::newRow("order by position") << "select a.a2, a.a1, a.e2 from tab_answ a order by 1"
                                           << "e2";
        QTest::newRow("renamed column") << "select a.a1, a.e2 as last_answer from tab_answ a order by a.a1"
                                        << "last_answer";
        QTest::newRow("subqueries elsewhere")
            << "select (select count(*) from tab_answ b where b.a10 = a.a10) as n, a.a1, a.e2 "
               "from tab_answ a where a.a10 in (select C1 from tab_kmmc) order by a.a1"
            << "e2";
        QTest::newRow("keywords in texts and comments")
            << "select a.a1, a.e2 -- from tab_answ union\n from tab_answ a "
               "where a.a2 <> 'x from tab_answ union select distinct' /* group by */ order by a.a1"
            << "e2";
    }

    // Rows of a query go back to the row of the update table they show, however the query names that table.
    void updatableQueries()
    {
        QFETCH(QString, sql);
        QFETCH(QString, field);
        Database *db = m_db.get();
        Transaction undo(*db);
        Dataset tm(*db, QStringLiteral("Cn1Query_tm"));
        tm.setQuery(sql, {}, QStringLiteral("tab_answ"));
        tm.open();
        // The same SQL without an update table serves as the baseline for column names and row
        // order.
        Dataset readOnly(*db);
        readOnly.setQuery(sql);
        readOnly.open();
        QCOMPARE(tm.fieldNames(), readOnly.fieldNames()); // the same rows as the query gives, in its order
        QCOMPARE(seen(tm, QStringLiteral("a1")), seen(readOnly, QStringLiteral("a1")));
        // Afterwards only Q3 carries 'CB', so exactly one row, the one located, was written.
        QVERIFY(tm.locate(QStringLiteral("a1"), QStringLiteral("Q3")));
        tm.edit();
        tm.setValue(field, QStringLiteral("CB"));
        tm.post();
        QCOMPARE(db->scalar(QStringLiteral("SELECT group_concat(a1) FROM tab_answ WHERE e2='CB'")).toString(),
                 QStringLiteral("Q3"));
        QCOMPARE(tm.text(field), QStringLiteral("CB"));
    }

    void queriesThatCannotBeWrittenBackAreRefused_data()
    {
        QTest::addColumn<QString>("sql");
        // Each query here is refused, because its rows do not map one-to-one onto rows of
        // tab_answ, or because tab_answ is absent from its main FROM or appears there twice.
        QTest::newRow("distinct") << "select distinct a.* from tab_answ a";
        QTest::newRow("union") << "select a1, e2 from tab_answ where a13=61 union select a1, e2 from tab_answ";
        QTest::newRow("union all") << "select a1 from tab_answ UNION ALL select a1 from tab_answ";
        QTest::newRow("except") << "select a1 from tab_answ except select a1 from tab_answ where a13=65";
        QTest::newRow("group by") << "select a10, count(*) from tab_answ group by a10";
        QTest::newRow("another table") << "select * from tab_kmmc";
        QTest::newRow("only in a subquery") << "select * from tab_kmmc where C1 in (select a10 from tab_answ)";
        QTest::newRow("named twice") << "select a.a1 from tab_answ a join tab_answ b on b.a1 = a.a1";
        QTest::newRow("common table") << "with t as (select * from tab_answ) select * from t";
        QTest::newRow("no select") << "values (1)";
    }

    // A query whose rows are not rows of its update table is refused when it is set, naming the dataset; the
    // dataset keeps what it had.
    void queriesThatCannotBeWrittenBackAreRefused()
    {
        QFETCH(QString, sql);
        Database *db = m_db.get();
        Dataset tm(*db, QStringLiteral("Cn1Query_tm"));
        // A working query with 3 rows is open before the bad one is tried.
        tm.setQuery(QStringLiteral("select * from tab_answ where a13=61"), {}, QStringLiteral("tab_answ"));
        tm.open();
        const QString message =
            errorOf<std::invalid_argument>([&] { tm.setQuery(sql, {}, QStringLiteral("tab_answ")); });
        QVERIFY2(message.contains(QLatin1String("Cn1Query_tm")), qPrintable(message));
        // The refused query leaves the old one open with its 3 rows.
        QVERIFY(tm.active());
        QCOMPARE(tm.recordCount(), 3);
        // Without an update table nothing needs to be written back, so the same SQL is accepted.
        tm.setQuery(sql); // read-only, the same text is fine
    }

    // Only fields that show a column of the update table are written, to that column: a joined table's field of
    // the same name as one of the update table's columns must not land there.
    void onlyColumnsOfTheUpdateTableAreWritten()
    {
        TestBank bank;
        auto db = bank.openDirect();
        Dataset rule(*db, QStringLiteral("m_queryDetail"));
        // g.n comes from the joined tab_fgmc, and next_q is computed. Neither may be written into
        // tab_rule, even though tab_rule has a column n as well.
        rule.setQuery(QStringLiteral("select r.ftid, r.sn, g.n, r.q + 1 as next_q from tab_rule r "
                                     "join tab_fgmc g on g.id = r.id order by r.ftid"),
                      {}, QStringLiteral("tab_rule"));
        rule.open();
        for (const char *field : {"n", "next_q"}) {
            rule.edit();
            rule.setValue(QLatin1String(field), QStringLiteral("x"));
            // Each refusal names the dataset and the field, and leaves the dataset in Edit so the
            // edit can be cancelled.
            const QString message = errorOf<std::logic_error>([&] { rule.post(); });
            QVERIFY2(message.contains(QLatin1String("m_queryDetail")) && message.contains(QLatin1String(field)),
                     qPrintable(message));
            QCOMPARE(rule.state(), Dataset::State::Edit);
            rule.cancel();
        }
        // tab_rule.n is still null, so neither refused post reached the table.
        QVERIFY(db->scalar(QStringLiteral("SELECT n FROM tab_rule WHERE ftid='01010100001'")).isNull());
        rule.edit();
        // sn is tab_rule's own column, so this post goes through.
        rule.setValue(QStringLiteral("sn"), QStringLiteral("责任制"));
        rule.post();
        QCOMPARE(db->scalar(QStringLiteral("SELECT sn FROM tab_rule WHERE ftid='01010100001'")).toString(),
                 QStringLiteral("责任制"));
    }

    void postWritesOnlyWhatChanged_data()
    {
        QTest::addColumn<QVariantMap>("before"); // set first, then overwritten by values
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("one field") << QVariantMap() << QVariantMap{{"e2", "AB"}} << QStringList{"e2"};
        // Compared against Q1 as stored: values equal to the stored ones are left out. An integer
        // of another width and a null that stays null count as unchanged. Null to empty text and a
        // change of case count as changes. Values changed and then changed back write nothing.
        QTest::newRow("set to what it was")
            << QVariantMap() << QVariantMap{{"a2", "A"}, {"a13", 61}, {"e2", "AB"}} << QStringList{"e2"};
        QTest::newRow("nothing changed") << QVariantMap()
                                         << QVariantMap{{"a2", "A"}, {"a13", qint64(61)}, {"e2_1", QVariant()}}
                                         << QStringList{};
        QTest::newRow("null to empty text")
            << QVariantMap() << QVariantMap{{"a14", QString(QLatin1String(""))}} << QStringList{"a14"};
        QTest::newRow("text case") << QVariantMap() << QVariantMap{{"a2", "a"}} << QStringList{"a2"};
        QTest::newRow("changed and changed back")
            << QVariantMap{{"a2", "B"}, {"e2", "C"}} << QVariantMap{{"a2", "A"}, {"e2", QVariant()}} << QStringList{};
    }

    // A question row holds large texts: an answer rewrites the fields it changed and leaves the others out of
    // the statement; a post without a change runs none.
    void postWritesOnlyWhatChanged()
    {
        QFETCH(QVariantMap, before);
        QFETCH(QVariantMap, values);
        QFETCH(QStringList, written);
        Database *db = m_db.get();
        Transaction undo(*db);
        {
            // upd_any logs '*' for each updated row. Each per-column trigger fires only when its
            // column appears in the statement's SET list, so the log lists the columns the UPDATE
            // named, not the ones whose value differed.
            QString triggers = QStringLiteral("CREATE TABLE upd_log (col TEXT);"
                                              "CREATE TRIGGER upd_any AFTER UPDATE ON tab_answ "
                                              "BEGIN INSERT INTO upd_log VALUES ('*'); END;");
            // The table and triggers are made inside the undo transaction and vanish with it.
            for (const QString &column : db->columnNames(QStringLiteral("tab_answ")))
                triggers += QStringLiteral("CREATE TRIGGER upd_%1 AFTER UPDATE OF %1 ON tab_answ "
                                           "BEGIN INSERT INTO upd_log VALUES ('%1'); END;")
                                .arg(column);
            db->execScript(triggers);
        }
        Dataset tm(*db, QStringLiteral("Cn1Query_tm"));
        tm.setQuery(QStringLiteral("select * from tab_answ order by a1"), {}, QStringLiteral("tab_answ"));
        tm.open();
        tm.edit();
        for (const QVariantMap &set : {before, values})
            for (auto it = set.cbegin(); it != set.cend(); ++it)
                tm.setValue(it.key(), it.value());
        tm.post();
        QCOMPARE(tm.state(), Dataset::State::Browse);

        QStringList log;
        Statement rows = db->prepare(QStringLiteral("SELECT col FROM upd_log ORDER BY rowid"));
        while (rows.step())
            log << rows.value(0).toString();
        // After sorting, '*' comes before the column names, which gives the order of the expected
        // list.
        log.sort();
        // An empty log means no UPDATE statement ran at all.
        QCOMPARE(log, written.isEmpty() ? QStringList() : QStringList{QStringLiteral("*")} + written);
        // Each value must be stored exactly, nullness included, and read back the same through the
        // dataset.
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const QVariant stored =
                db->scalar(QStringLiteral("SELECT %1 FROM tab_answ WHERE a1='Q1'").arg(it.key()), {});
            QCOMPARE(stored.toString(), it.value().toString());
            QCOMPARE(stored.isNull(), it.value().isNull());
            QCOMPARE(tm.value(it.key()).toString(), it.value().toString());
        }
    }

    void locateFollowsChangedRows_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::newRow("all rows") << "";
        QTest::newRow("filtered") << "a13=61";
    }

    // Every seen row is found at its place after an edit of the key, an appended row and a removed one.
    void locateFollowsChangedRows()
    {
        QFETCH(QString, filter);
        TestBank bank;
        auto db = bank.openDirect();
        Dataset tm(*db, QStringLiteral("Cn1Query_tm"));
        tm.setQuery(QStringLiteral("select a.a1, a.a10, a.a13 from tab_answ a order by a.a1"), {},
                    QStringLiteral("tab_answ"));
        tm.open();
        tm.setFilter(filter);
        tm.setFiltered(true);

        // Q7 and Q9 do not exist at first. They only become findable once the edit and the append
        // below create them.
        const QStringList keys = {"Q1", "Q2", "Q3", "Q4", "Q7", "Q9"};
        // One case rule throughout, as a change of rule builds the index afresh and would hide a stale one.
        auto checkEveryKey = [&](const char *step, Qt::CaseSensitivity cs = Qt::CaseSensitive) {
            const QStringList rows = seen(tm, QStringLiteral("a1"));
            for (const QString &key : keys) {
                const QString asked = cs == Qt::CaseSensitive ? key : key.toLower();
                // indexOf gives -1 for an absent key, so 0 means "must not be found". Q3 at index
                // 2, for example, must be found at record 3.
                const int expected = int(rows.indexOf(key)) + 1;
                const bool found = tm.locate(QStringLiteral("a1"), asked, cs);
                QVERIFY2(found == (expected > 0), qPrintable(QStringLiteral("%1: %2").arg(step, asked)));
                if (found)
                    QVERIFY2(tm.recNo() == expected, qPrintable(QStringLiteral("%1: %2").arg(step, asked)));
            }
        };
        checkEveryKey("opened");

        // Renaming Q3 to Q9 keeps the row where it stood, so Q3 must no longer be found and Q9
        // must be found at the old place.
        QVERIFY(tm.locate(QStringLiteral("a1"), QStringLiteral("Q3")));
        tm.edit();
        tm.setValue(QStringLiteral("a1"), QStringLiteral("Q9"));
        tm.post();
        checkEveryKey("key edited away");

        tm.append();
        tm.setValue(QStringLiteral("a1"), QStringLiteral("Q7"));
        // a13 is set to 61 so the new row also passes the "filtered" row's filter.
        tm.setValue(QStringLiteral("a13"), 61);
        QVERIFY(tm.locate(QStringLiteral("a1"), QStringLiteral("Q7"))); // posts the new row first
        // The posted new row stays at the end of the view.
        QCOMPARE(tm.recNo(), tm.recordCount());
        checkEveryKey("key appended");

        QVERIFY(tm.locate(QStringLiteral("a1"), QStringLiteral("Q1")));
        // Q1 is removed. Under the filter it is one of the visible rows.
        tm.remove();
        checkEveryKey("key removed");
        checkEveryKey("key removed, any case", Qt::CaseInsensitive);
        // Rows keep their places through the changes. The filtered list lacks Q2, whose a13 is not
        // 61.
        QCOMPARE(seen(tm, QStringLiteral("a1")),
                 filter.isEmpty() ? QStringList({"Q2", "Q9", "Q4", "Q7"}) : QStringList({"Q9", "Q4", "Q7"}));
    }

    // Undone work takes a pending edit with it: the rows are read again, nothing is posted on the way.
    void rollbackDropsThePendingEdit()
    {
        TestBank bank;
        auto db = bank.openDirect();
        Dataset kmmc(*db, QStringLiteral("Cn1Table_kmmc"));
        kmmc.setTable(QStringLiteral("tab_kmmc"), QStringLiteral("bh"));
        kmmc.open();
        {
            // The Transaction is never committed. The edit to record 3 is posted inside it by
            // next(), and the second edit is still pending when the block ends.
            Transaction tx(*db);
            kmmc.setRecNo(3);
            kmmc.edit();
            kmmc.setValue(QStringLiteral("D1"), 5);
            kmmc.next(); // posted inside the transaction
            kmmc.edit();
            kmmc.setValue(QStringLiteral("D1"), 7);
        }
        // The rollback drops the pending edit without posting it and undoes the posted one. The
        // dataset returns to Browse on record 4 with the stored D1 of 0.
        QCOMPARE(kmmc.state(), Dataset::State::Browse);
        QCOMPARE(db->scalar(QStringLiteral("SELECT sum(D1) FROM tab_kmmc")).toInt(), 0);
        QCOMPARE(kmmc.recNo(), 4);
        QCOMPARE(kmmc.intValue(QStringLiteral("D1")), 0);
    }
};

EXAMDESK_TEST_MAIN(TestDatasetEditing)
#include "tst_datasetediting.moc"
