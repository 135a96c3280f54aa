#include "bank/domain/Schema.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Database.h"
#include "bank/engine/Dataset.h"
#include "bank/engine/PageKey.h"
#include "common/TestBank.h"
#include "common/TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

using namespace bank;

namespace {

// Each column of a table as "name TYPE", with "notnull" and "key" where they hold.
QStringList columnsOf(Database &db, const QString &table)
{
    QStringList columns;
    Statement stmt(db, QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)));
    while (stmt.step()) {
        // table_info yields cid, name, type, notnull, default, pk in that order, so columns 1 and
        // 2 give for example "a1 TEXT(20)".
        QString column = stmt.value(1).toString() + QLatin1Char(' ') + stmt.value(2).toString();
        if (stmt.value(3).toInt())
            column += QStringLiteral(" notnull");
        // pk is the column's position in the primary key and zero otherwise, so every column of a
        // composite key also gets " key".
        if (stmt.value(5).toInt())
            column += QStringLiteral(" key");
        columns << column;
    }
    return columns;
}

// e3 of every question, as the dataset holds it and as the file holds it.
QStringList progressOf(Dataset &answ)
{
    QStringList rows;
    // Walking from first to eof leaves the dataset's cursor at eof; callers here rely only on the
    // returned list, never on the position. A null e3 gives "Q2=".
    for (answ.first(); !answ.eof(); answ.next())
        rows << answ.text(QStringLiteral("a1")) + QLatin1Char('=') + answ.text(QStringLiteral("e3"));
    return rows;
}

// Reads through a separate connection, so it shows what the file holds rather than what a dataset
// shows. Rows are ordered by rowid so the list lines up with the dataset's list when the two are
// compared.
QStringList progressOf(const TestBank &bank)
{
    auto db = bank.openDirect();
    QStringList rows;
    Statement stmt(*db, QStringLiteral("SELECT a1, e3 FROM tab_answ ORDER BY rowid"));
    while (stmt.step())
        rows << stmt.value(0).toString() + QLatin1Char('=') + stmt.value(1).toString();
    return rows;
}

} // namespace

// Each private slot is one Qt Test case; a slot ending in _data supplies the rows for the slot of
// the same name without that suffix.
class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    void refusesMissingAndEmptyFilesAndLeavesThemAlone()
    {
        QTemporaryDir dir;
        Database db;
        const QString missing = dir.filePath(QStringLiteral("missing.db"));
        // Without this check, opening could create a fresh bank file at the missing path; the next
        // line proves no file appeared.
        QVERIFY_THROWS_EXCEPTION(FileError, db.open(missing, "k"));
        QVERIFY(!QFile::exists(missing));

        const QString empty = dir.filePath(QStringLiteral("empty.db"));
        QFile file(empty);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // A try block is used instead of QVERIFY_THROWS_EXCEPTION because the error's kind must be
        // checked, not just its type.
        try {
            db.open(empty, "k");
            QFAIL("an empty bank file was opened");
        } catch (const FileError &e) {
            QCOMPARE(e.kind(), FileError::Kind::Empty);
        }
        // The empty file stays at zero bytes, so the failed open wrote no header into it.
        QCOMPARE(QFileInfo(empty).size(), 0);
    }

    // A folder where the bank file should be is named as such, for writing and for reading alike, and nothing is
    // made beside it or in it.
    void refusesAFolderInTheBanksPlace_data()
    {
        // The open mode travels through the data table as an int and is cast back to
        // Database::OpenMode in the test.
        QTest::addColumn<int>("mode");
        QTest::newRow("to read and write") << int(Database::OpenMode::Existing);
        QTest::newRow("to read only") << int(Database::OpenMode::ReadOnly);
    }

    void refusesAFolderInTheBanksPlace()
    {
        QFETCH(int, mode);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("bank.db"));
        QVERIFY(QDir().mkpath(folder));
        Database db;
        try {
            db.open(folder, "k", Database::OpenMode(mode));
            QFAIL("a folder was opened as a bank");
        } catch (const FileError &e) {
            QCOMPARE(e.kind(), FileError::Kind::Folder);
            QCOMPARE(e.path(), folder);
        }
        // The only entry left in the directory is the folder itself, so no journal or other side
        // file was created next to it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("bank.db")});
        QVERIFY(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }

    // A bank made before the draw and mark indexes gets them when the program opens it, and a marked question is
    // found through the partial index.
    void aBankWithoutTheIndexesGetsThemAtOpen()
    {
        TestBank bank;
        {
            auto db = bank.openDirect();
            // Dropping both indexes mimics an older bank; the direct connection is closed at the
            // end of this block before TDM1 opens the file.
            db->execScript(QStringLiteral("DROP INDEX tab_answ_draw; DROP INDEX tab_answ_marked"));
        }
        TDM1 dm(bank.appPath());
        QVERIFY(dm.DbConnected);
        // Sorting the names inside the subquery fixes the order group_concat sees, so the expected
        // string is exact.
        QCOMPARE(dm.ADOCn1
                     .scalar(QStringLiteral("SELECT group_concat(name) FROM (SELECT name FROM sqlite_master "
                                            "WHERE type='index' AND name IN ('tab_answ_draw', 'tab_answ_marked') "
                                            "ORDER BY name)"))
                     .toString(),
                 QStringLiteral("tab_answ_draw,tab_answ_marked"));
        Statement plan(dm.ADOCn1, QStringLiteral("EXPLAIN QUERY PLAN UPDATE tab_answ SET e2_1='' WHERE e2_1<>''"));
        QVERIFY(plan.step());
        // The detail text is the last column of EXPLAIN QUERY PLAN output. Only the first plan row
        // is read, and it must name tab_answ_marked.
        const QString detail = plan.value(plan.columnCount() - 1).toString();
        QVERIFY2(detail.contains(QStringLiteral("tab_answ_marked")), qPrintable(detail));
    }

    // Housekeeping tables (sys_run, sys_check, any sys_*) are not among the bank's tables; others with like names
    // are.
    void housekeepingTablesAreNotTheBanksTables()
    {
        TestBank bank;
        auto db = bank.openDirect();
        const QStringList before = db->tableNames();
        db->execScript(
            QStringLiteral("CREATE TABLE sys_check (x); CREATE TABLE SYS_later (x); CREATE TABLE system (x); "
                           "CREATE TABLE sysnote (x)"));
        // sys_check and SYS_later are left out whatever their case. system and sysnote have no
        // underscore after "sys", so they are listed.
        QCOMPARE(db->tableNames(), QStringList({"sysnote", "system"}) + before); // in the engine's order of names
        QVERIFY(!before.contains(QStringLiteral("sys_run")));
    }

    void wrongKeyIsReportedOnOpen()
    {
        TestBank bank;
        Database db;
        try {
            db.open(bank.bankPath(), "not-the-key");
            QFAIL("opened with a wrong key");
        } catch (const DbError &e) {
            // A wrong key surfaces as NotADatabase when the file is opened, not later at the first
            // query.
            QCOMPARE(e.code(), DbCode::NotADatabase);
        }
        QVERIFY(!db.isOpen());
        // The same Database object can be opened again after the failure, and the test bank holds
        // 4 questions.
        db.open(bank.bankPath(), TestBank::key());
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tab_answ")).toInt(), 4);
    }

    // The key stretched by the program is the one the engine makes from the passphrase: a bank written by the
    // engine opens with it handed over raw, and a passphrase longer than a hash block is hashed first.
    void theStretchedKeyIsTheEnginesOwn()
    {
        const QByteArray salt("0123456789abcdef");
        // These are fixed expected outputs for a fixed salt. The second call uses a 100-byte
        // passphrase to reach the path for input longer than a hash block.
        QCOMPARE(PageKey::stretch(salt, "bench-key"),
                 QByteArray("x'b16393f7bdfe285c1d3658572b92ede5f2c83ae13ccebb63f966d435bbaa49b7'"));
        QCOMPARE(PageKey::stretch(salt, QByteArray(100, 'x')),
                 QByteArray("x'caef8f684ea067cb379bd76ed426c13ab6d664a015a0ff2f58015cae3938defc'"));

        TestBank bank;
        // forSalt with the file's own salt must give exactly what stretch gives. With an empty
        // salt it hands the passphrase back unchanged.
        const QByteArray raw = PageKey::forSalt(BankFiles::salt(bank.bankPath()), TestBank::key());
        QCOMPARE(raw, PageKey::stretch(BankFiles::salt(bank.bankPath()), TestBank::key()));
        QCOMPARE(PageKey::forSalt(QByteArray(), TestBank::key()), TestBank::key()); // a new file: no salt yet
        Database db;
        // Opening with the already-stretched value works, so open accepts a raw key as well as a
        // passphrase.
        db.open(bank.bankPath(), raw);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tab_answ")).toInt(), 4);
    }

    void boundValuesAreNeverSql()
    {
        TestBank bank;
        auto db = bank.openDirect();
        // If spliced into SQL, this text would close the literal and drop the table; bound as a
        // value, it is stored verbatim and tab_answ survives.
        const QString hostile = QStringLiteral("x'); DROP TABLE tab_answ; --");
        db->exec(QStringLiteral("UPDATE tab_answ SET a14=? WHERE a1=?"), {hostile, QStringLiteral("Q1")});
        QCOMPARE(db->scalar(QStringLiteral("SELECT a14 FROM tab_answ WHERE a1='Q1'")).toString(), hostile);
        QVERIFY(db->tableExists(QStringLiteral("tab_answ")));
        // Blobs and Chinese text survive as they were written.
        const QByteArray blob("{\\rtf1 \\'cb\\'ce}\0tail", 18);
        db->exec(QStringLiteral("INSERT INTO tab_exer (a1,a15) VALUES (?,?)"), {QStringLiteral("题"), blob});
        // The Chinese id is bound in the WHERE clause too, so lookup by non-ASCII text is covered
        // along with storage.
        QCOMPARE(
            db->scalar(QStringLiteral("SELECT a15 FROM tab_exer WHERE a1=?"), {QStringLiteral("题")}).toByteArray(),
            blob);
    }

    void errorsCarryTheEngineCode()
    {
        TestBank bank;
        auto db = bank.openDirect();
        try {
            // Q1 already exists in the test bank, so inserting it again breaks the primary key and
            // must report DbCode::Constraint.
            db->exec(QStringLiteral("INSERT INTO tab_answ (a1) VALUES ('Q1')"));
            QFAIL("duplicate key accepted");
        } catch (const DbError &e) {
            QCOMPARE(e.code(), DbCode::Constraint);
            QVERIFY(!e.message().isEmpty());
        }
        // A statement that cannot be prepared, here an unknown column, also surfaces as DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, db->exec(QStringLiteral("SELECT nosuchcolumn FROM tab_answ")));
    }

    void transactionsRollBackUnlessCommittedAndNest()
    {
        TestBank bank;
        auto db = bank.openDirect();
        int undone = 0;
        {
            Transaction outer(*db);
            db->exec(QStringLiteral("UPDATE tab_answ SET e3=1 WHERE a1='Q1'"));
            {
                Transaction inner(*db);
                // Registered while the inner level is open, so it belongs to that savepoint and
                // runs when the inner level is left uncommitted.
                db->onRollback([&] { ++undone; });
                db->exec(QStringLiteral("UPDATE tab_answ SET e3=2 WHERE a1='Q2'"));
            } // inner rolls back alone
            QCOMPARE(undone, 1);
            // Q2's e3 is null again after the inner rollback, while Q1's update from the outer
            // level is still in place.
            QVERIFY(db->scalar(QStringLiteral("SELECT e3 FROM tab_answ WHERE a1='Q2'")).isNull());
            QCOMPARE(db->scalar(QStringLiteral("SELECT e3 FROM tab_answ WHERE a1='Q1'")).toInt(), 1);
            outer.commit();
        }
        // bank.scalar reads the file, so this shows the outer commit reached disk.
        QCOMPARE(bank.scalar(QStringLiteral("SELECT e3 FROM tab_answ WHERE a1='Q1'")).toInt(), 1);
        {
            Transaction tx(*db);
            // A Transaction destroyed without commit rolls back: none of the four rows keeps e3=5,
            // and no transaction is left open afterwards.
            db->exec(QStringLiteral("UPDATE tab_answ SET e3=5"));
        }
        QCOMPARE(bank.scalar(QStringLiteral("SELECT count(*) FROM tab_answ WHERE e3=5")).toInt(), 0);
        QVERIFY(!db->inTransaction());
    }

    // A savepoint that fails inside a transaction re-reads a dataset as the enclosing transaction holds it; when
    // that one rolls back too, the dataset must be read again, or it shows rows the file never kept.
    void outerRollbackAfterAFailedSavepointLeavesDatasetsEqualToTheFile()
    {
        TestBank bank;
        auto db = bank.openDirect();
        // The dataset is opened before any transaction, so it first holds the file's state.
        Dataset answ(*db);
        answ.setTable(QStringLiteral("tab_answ"));
        answ.open();
        const QStringList before = progressOf(answ);
        {
            Transaction outer(*db);
            db->exec(QStringLiteral("UPDATE tab_answ SET e3=7 WHERE a1='Q1'")); // not through the dataset
            try {
                Transaction inner(*db);
                QVERIFY(answ.locate(QStringLiteral("a1"), QStringLiteral("Q2")));
                answ.edit();
                answ.setValue(QStringLiteral("e3"), 9);
                // The exception thrown next unwinds the inner Transaction without a commit, so the
                // savepoint holding this post is rolled back.
                answ.post();
                throw std::runtime_error("the second statement of the answer failed");
            } catch (const std::runtime_error &) {
            }
            // After the savepoint rollback, the dataset shows the outer level's state: Q1=7 from
            // the direct update, and Q2 without the posted 9.
            QVERIFY(progressOf(answ).contains(QStringLiteral("Q1=7")));
            QVERIFY(progressOf(answ).contains(QStringLiteral("Q2=")));
        }
        // Leaving the outer block uncommitted rolls it back too. The dataset must match both its
        // first reading and the file, so Q1=7 is gone from it.
        QCOMPARE(progressOf(answ), before);
        QCOMPARE(progressOf(answ), progressOf(bank));
    }

    void workRegisteredWhileUndoingBelongsToTheOuterLevel()
    {
        TestBank bank;
        auto db = bank.openDirect();
        QStringList ran;
        {
            Transaction outer(*db);
            {
                Transaction inner(*db);
                db->onRollback([&] {
                    ran << QStringLiteral("inner");
                    // Registered while the savepoint is already being undone, so it is attached to
                    // the outer level and does not run at the check just below.
                    db->onRollback([&] { ran << QStringLiteral("registered while undoing"); });
                });
            }
            QCOMPARE(ran, QStringList{QStringLiteral("inner")});
        }
        // The savepoint's own work runs again with the outer level, and what it registered runs there once.
        QCOMPARE(ran, QStringList({QStringLiteral("inner"), QStringLiteral("inner"),
                                   QStringLiteral("registered while undoing")}));
    }

    void undoWorkThatThrowsLeavesTheProgramRunningAndTheBankUnchanged()
    {
        TestBank bank;
        auto db = bank.openDirect();
        const QStringList before = progressOf(bank);
        QStringList ran;
        // The fallback handles a throwing callback that was registered without a handler of its
        // own.
        db->setUndoFailureFallback([&] { ran << QStringLiteral("fallback"); });
        {
            Transaction tx(*db);
            db->exec(QStringLiteral("UPDATE tab_answ SET e3=5"));
            // Callbacks run in reverse order of registration. The last one throws with no handler,
            // so the fallback runs; the middle one throws DbError and its own handler records
            // "given up"; then "first" runs. That gives the order checked below.
            db->onRollback([&] { ran << QStringLiteral("first"); });
            db->onRollback([] { throw DbError(DbCode::IoError, QStringLiteral("disk I/O error")); },
                           [&] { ran << QStringLiteral("given up"); });
            db->onRollback([] { throw std::runtime_error("no handler of its own"); });
        } // a throwing destructor would end the program here
        // Every callback still ran despite two throwing, and the UPDATE of all rows to 5 is undone
        // in the file.
        QCOMPARE(ran, QStringList({QStringLiteral("fallback"), QStringLiteral("given up"), QStringLiteral("first")}));
        QCOMPARE(progressOf(bank), before);
        // The connection is usable afterwards.
        Transaction tx(*db);
        db->exec(QStringLiteral("UPDATE tab_answ SET e3=1 WHERE a1='Q1'"));
        tx.commit();
        QVERIFY(progressOf(bank).contains(QStringLiteral("Q1=1")));
    }

    // A paper table made and filled in one transaction is gone after its rollback, so its dataset cannot read its
    // rows back: it is closed rather than left showing rows that are not in the bank.
    void aDatasetThatCannotBeReadBackIsClosed()
    {
        TestBank bank;
        TDM1 dm(bank.appPath());
        QVERIFY(dm.DbConnected);
        {
            Transaction tx(dm.ADOCn1);
            dm.ADOCn1.execScript(Schema::paperTableSql(QStringLiteral("tab_exam1")));
            // The third argument names the table that edits are written to, so the append below
            // lands in tab_exam1.
            dm.Cn1Query_exam.setQuery(QStringLiteral("SELECT * FROM tab_exam1"), {}, QStringLiteral("tab_exam1"));
            dm.Cn1Query_exam.open();
            dm.Cn1Query_exam.append();
            dm.Cn1Query_exam.setValue(QStringLiteral("A1"), QStringLiteral("Q1"));
            dm.Cn1Query_exam.post();
            QCOMPARE(dm.Cn1Query_exam.recordCount(), 1);
        }
        // Leaving the block uncommitted rolls back both the table's creation and its row, and the
        // dataset reads inactive rather than still holding that row.
        QVERIFY(!dm.Cn1Query_exam.active());
        QVERIFY(!dm.ADOCn1.tableExists(QStringLiteral("tab_exam1")));
        dm.Cn1Table_kmmc.open(); // the module goes on working
        // The test bank's tab_kmmc holds 7 rows, and opening it shows the module still works after
        // the closed dataset.
        QCOMPARE(dm.Cn1Table_kmmc.recordCount(), 7);
    }

    // A second connection holding the write lock for a moment makes the first wait, not fail at once.
    void aBusyBankIsWaitedFor()
    {
        TestBank bank;
        auto db = bank.openDirect();
        std::atomic<bool> holding{false};
        // The second connection runs on its own thread so that it holds the write lock while the
        // main thread tries to write.
        std::thread other([&] {
            auto second = bank.openDirect();
            Transaction tx(*second);
            second->exec(QStringLiteral("UPDATE tab_answ SET e3=3 WHERE a1='Q3'"));
            // Set only after the UPDATE, so the lock is already taken when the main thread stops
            // spinning.
            holding = true;
            // Holding the lock for 300 ms gives the main thread's write something to wait on; the
            // check below expects at least 100 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            tx.commit();
        });
        while (!holding)
            std::this_thread::yield();
        QElapsedTimer waited;
        waited.start();
        bool busy = false;
        try {
            Transaction tx(*db);
            db->exec(QStringLiteral("UPDATE tab_answ SET e3=4 WHERE a1='Q4'"));
            tx.commit();
        } catch (const DbError &e) {
            // Only a Busy code counts as failing at once. The later checks that Q4=4 reached the
            // file catch any other error.
            busy = e.code() == DbCode::Busy;
        }
        // The thread is joined before the first check, because a failing QVERIFY returns early and
        // destroying a joinable std::thread calls std::terminate.
        other.join();
        QVERIFY(!busy);
        QVERIFY(waited.elapsed() >= 100);
        QVERIFY(progressOf(bank).contains(QStringLiteral("Q3=3")));
        QVERIFY(progressOf(bank).contains(QStringLiteral("Q4=4")));
    }

    void paperTableNamesAreChecked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        // Valid names are tab_exam followed by a number with no leading zero, with the prefix in
        // either case. Surrounding blanks or line breaks, quotes, extra SQL and a ten-digit number
        // are refused.
        QTest::newRow("first") << "tab_exam1" << true;
        QTest::newRow("upper case") << "TAB_EXAM12" << true;
        QTest::newRow("no number") << "tab_exam" << false;
        QTest::newRow("leading zero") << "tab_exam01" << false;
        QTest::newRow("fixed table") << "tab_answ" << false;
        QTest::newRow("injection") << "tab_exam1; DROP TABLE tab_answ" << false;
        QTest::newRow("quote") << "tab_exam1\"" << false;
        QTest::newRow("final line break") << "tab_exam2\n" << false;
        QTest::newRow("leading line break") << "\ntab_exam2" << false;
        QTest::newRow("trailing blank") << "tab_exam2 " << false;
        QTest::newRow("ten digits") << "tab_exam1234567890" << false;
    }

    void paperTableNamesAreChecked()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(Schema::isPaperTableName(name), valid);
        // Refused names must also stop paperTableSql with std::invalid_argument, so such a name is
        // never written into a CREATE statement.
        if (!valid)
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Schema::paperTableSql(name));
    }

    // The paper's layout as a paper is described, written out here rather than taken from the schema code, so
    // that a column lost or retyped there shows up.
    void paperTableHasItsColumnsInOrder()
    {
        TestBank bank;
        auto db = bank.openDirect();
        // The paper table is created in the test bank through a direct connection, and its columns
        // are then read back from the file.
        db->execScript(Schema::paperTableSql(QStringLiteral("tab_exam3")));
        const QStringList expected = {"A1 TEXT(20) notnull key",
                                      "A2 TEXT(100)",
                                      "A2_1 SMALLINT",
                                      "K3 TEXT(12)",
                                      "K4 TEXT(12)",
                                      "K5 TEXT(12)",
                                      "K6 TEXT(12)",
                                      "K7 TEXT(12)",
                                      "K8 TEXT(12)",
                                      "K9 TEXT(12)",
                                      "K10 TEXT(12)",
                                      "K11 TEXT(12)",
                                      "K12 TEXT(12)",
                                      "A10 TEXT(6)",
                                      "A13 SMALLINT",
                                      "A14 TEXT",
                                      "E1 TEXT",
                                      "E2 TEXT(100)",
                                      "E2_1 TEXT(100)",
                                      "E3 SMALLINT",
                                      "E4 SMALLINT",
                                      "jx BLOB",
                                      "csbs TEXT(2)",
                                      "F1 SMALLINT"};
        QCOMPARE(columnsOf(*db, QStringLiteral("tab_exam3")), expected);
        // The regex removes everything from the first blank, turning "A1 TEXT(20) notnull key"
        // into "A1". The copy is needed because replaceInStrings works in place and expected is
        // const.
        QCOMPARE(Schema::paperColumns(), QStringList(expected).replaceInStrings(QRegularExpression(" .*"), QString()));
    }

    // Every fixed table with its columns and their types, as the bank's tables are described.
    void fixedTablesHaveTheirColumns()
    {
        TestBank bank;
        auto db = bank.openDirect();
        QStringList points;
        // Builds the ten point columns k3 to k12 shared by tab_answ's layout.
        for (int k = 3; k <= 12; ++k)
            points << QStringLiteral("k%1 TEXT(12)").arg(k);
        const QMap<QString, QStringList> expected = {
            {"tab_answ", QStringList{"a1 TEXT(20) notnull key", "a2 TEXT(100)", "a2_1 SMALLINT"} + points +
                             QStringList{"a10 TEXT(6)", "a13 SMALLINT", "a14 TEXT", "e1 TEXT", "e2 TEXT(100)",
                                         "e2_1 TEXT(100)", "e3 SMALLINT", "e4 SMALLINT", "f1 SMALLINT", "xx INTEGER",
                                         "csbs TEXT(2)", "ecount INTEGER"}},
            {"tab_exer", {"a1 TEXT(20) notnull key", "a15 BLOB", "jx BLOB"}},
            {"tab_title", {"A1 TEXT(20) notnull key", "a15 BLOB"}},
            {"tab_kmmc",
             {"C1 TEXT notnull key", "C1_1 TEXT", "C2 TEXT", "C3 INTEGER", "C4 INTEGER", "D1 INTEGER", "D2 INTEGER",
              "C6 TEXT", "C7 TEXT", "bh INTEGER", "jx TEXT"}},
            {"tab_rule",
             {"ftid TEXT(12) notnull key", "id TEXT", "sn TEXT", "n BLOB", "q INTEGER", "q1 INTEGER", "q2 INTEGER",
              "q4 INTEGER"}},
            {"tab_fgmc",
             {"id TEXT notnull key", "n TEXT", "bh INTEGER", "q INTEGER", "q1 INTEGER", "q2 INTEGER", "q4 INTEGER"}},
            {"tab_rz",
             {"A1 TEXT notnull key", "A2 INTEGER", "A3 INTEGER", "B1 INTEGER", "B2 INTEGER", "A4 TEXT", "D1 TEXT"}},
            {"tab_plan",
             {"PlanMark INTEGER", "PlanAmount INTEGER", "PlanTime INTEGER", "ExamDate TEXT", "LeastMark INTEGER",
              "ExamTime INTEGER"}},
            {"tab_cj", {"A1 TEXT", "A3 TEXT", "A3_1 INTEGER", "D1 TEXT", "A6 REAL", "D2 TEXT"}},
            {"tab_sj", {"sjbs TEXT", "cpbs TEXT"}},
        };
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(columnsOf(*db, it.key()), it.value());
        // The five tab_tx tables have the same layout, so they are checked in a loop rather than
        // listed in the map.
        for (int subject = 1; subject <= 5; ++subject)
            QCOMPARE(columnsOf(*db, QStringLiteral("tab_tx%1").arg(subject)),
                     QStringList({"A1 INTEGER notnull key", "B1 TEXT", "B2 INTEGER", "B3 REAL", "time REAL"}));
        // The map has 10 tables plus 5 tab_tx tables, so 15 names are expected. The bank holds no
        // other table among its own, and Schema lists the same count.
        QCOMPARE(db->tableNames().size(), expected.size() + 5);
        QCOMPARE(Schema::fixedTableNames().size(), expected.size() + 5);
        // Question ids, chapter codes and point ids compare without regard to case, as the bank always has.
        db->exec(QStringLiteral("INSERT INTO tab_kmmc (C1) VALUES ('ab')"));
        // The first insert stores 'ab', so 'AB' collides with it under the key's case-blind
        // comparison and must be refused.
        QVERIFY_THROWS_EXCEPTION(DbError, db->exec(QStringLiteral("INSERT INTO tab_kmmc (C1) VALUES ('AB')")));
        // 'q1' finds the row stored as Q1 in the test bank, so question ids also match without
        // regard to case.
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM tab_answ WHERE a1='q1'")).toInt(), 1);
        // Practice and exam selections read every column of the question table.
        QCOMPARE(Schema::questionColumns(),
                 QStringList(expected.value("tab_answ")).replaceInStrings(QRegularExpression(" .*"), QString()));
    }
};

EXAMDESK_TEST_MAIN(TestDatabase)
#include "tst_database.moc"
