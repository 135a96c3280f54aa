/*
 * Exercises bank::Database and Schema against a TestBank sample holding four questions. open
 * throws FileError for missing or empty files without touching them, and DbError carrying a DbCode
 * for a wrong key. exec and scalar bind values to ? placeholders. A Transaction rolls back when it
 * goes out of scope uncommitted, and an inner one can roll back alone. openDirect gives a separate
 * Database on the same file, so bank.scalar sees only committed rows. Schema builds paper-table
 * SQL only for names that pass isPaperTableName.
 */
#include "bank/Database.h"
#include "bank/Schema.h"
#include "common/TestBank.h"
#include "common/TestMain.h"

#include <QFile>
#include <QTemporaryDir>

using namespace bank;

class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    void refusesMissingAndEmptyFilesAndLeavesThemAlone()
    {
        QTemporaryDir dir;
        Database db;
        const QString missing = dir.filePath(QStringLiteral("missing.db"));
        QVERIFY_THROWS_EXCEPTION(FileError, db.open(missing, "k"));
        // A failed open does not create the missing file.
        QVERIFY(!QFile::exists(missing));

        const QString empty = dir.filePath(QStringLiteral("empty.db"));
        QFile file(empty);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        try {
            db.open(empty, "k");
            QFAIL("an empty bank file was opened");
        } catch (const FileError &e) {
            // An empty file is a FileError of kind Empty, told apart from a missing one.
            QCOMPARE(e.kind(), FileError::Kind::Empty);
        }
        QCOMPARE(QFileInfo(empty).size(), 0);
    }

    void wrongKeyIsReportedOnOpen()
    {
        TestBank bank;
        Database db;
        try {
            db.open(bank.bankPath(), "not-the-key");
            QFAIL("opened with a wrong key");
        } catch (const DbError &e) {
            QCOMPARE(e.code(), DbCode::NotADatabase);
        }
        // A failed open leaves the object closed, and the same object then opens with the right
        // key.
        QVERIFY(!db.isOpen());
        db.open(bank.bankPath(), TestBank::key());
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tab_answ")).toInt(), 4);
    }

    void boundValuesAreNeverSql()
    {
        TestBank bank;
        auto db = bank.openDirect();
        const QString hostile = QStringLiteral("x'); DROP TABLE tab_answ; --");
        // The hostile text is bound to a placeholder. It is stored literally, and tab_answ still
        // exists afterwards.
        db->exec(QStringLiteral("UPDATE tab_answ SET a14=? WHERE a1=?"), {hostile, QStringLiteral("Q1")});
        QCOMPARE(db->scalar(QStringLiteral("SELECT a14 FROM tab_answ WHERE a1='Q1'")).toString(), hostile);
        QVERIFY(db->tableExists(QStringLiteral("tab_answ")));
        // Blobs and Chinese text survive as they were written.
        const QByteArray blob("{\\rtf1 \\'cb\\'ce}\0tail", 18);
        db->exec(QStringLiteral("INSERT INTO tab_exer (a1,a15) VALUES (?,?)"), {QStringLiteral("题"), blob});
        QCOMPARE(
            db->scalar(QStringLiteral("SELECT a15 FROM tab_exer WHERE a1=?"), {QStringLiteral("题")}).toByteArray(),
            blob);
    }

    void errorsCarryTheEngineCode()
    {
        TestBank bank;
        auto db = bank.openDirect();
        try {
            // Q1 already exists in the sample bank, so this insert breaks the primary key.
            db->exec(QStringLiteral("INSERT INTO tab_answ (a1) VALUES ('Q1')"));
            QFAIL("duplicate key accepted");
        } catch (const DbError &e) {
            QCOMPARE(e.code(), DbCode::Constraint);
            QVERIFY(!e.message().isEmpty());
        }
        // An unknown column fails as a DbError too, not as an empty result.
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
                // The callback is registered inside the inner transaction, and its count shows
                // that it ran when only the inner one rolled back.
                db->onRollback([&] { ++undone; });
                db->exec(QStringLiteral("UPDATE tab_answ SET e3=2 WHERE a1='Q2'"));
            } // inner rolls back alone
            QCOMPARE(undone, 1);
            QVERIFY(db->scalar(QStringLiteral("SELECT e3 FROM tab_answ WHERE a1='Q2'")).isNull());
            QCOMPARE(db->scalar(QStringLiteral("SELECT e3 FROM tab_answ WHERE a1='Q1'")).toInt(), 1);
            outer.commit();
        }
        // bank.scalar reads outside this connection, so it sees only what the outer commit made
        // durable.
        QCOMPARE(bank.scalar(QStringLiteral("SELECT e3 FROM tab_answ WHERE a1='Q1'")).toInt(), 1);
        {
            Transaction tx(*db);
            db->exec(QStringLiteral("UPDATE tab_answ SET e3=5"));
        }
        // A Transaction left without commit undoes the update of every row when it goes out of
        // scope.
        QCOMPARE(bank.scalar(QStringLiteral("SELECT count(*) FROM tab_answ WHERE e3=5")).toInt(), 0);
        QVERIFY(!db->inTransaction());
    }

    void paperTableNamesAreChecked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        // A valid name is tab_exam followed by a number without a leading zero, in either case.
        // Anything else, including trailing SQL or a quote, is refused.
        QTest::newRow("first") << "tab_exam1" << true;
        QTest::newRow("upper case") << "TAB_EXAM12" << true;
        QTest::newRow("no number") << "tab_exam" << false;
        QTest::newRow("leading zero") << "tab_exam01" << false;
        QTest::newRow("fixed table") << "tab_answ" << false;
        QTest::newRow("injection") << "tab_exam1; DROP TABLE tab_answ" << false;
        QTest::newRow("quote") << "tab_exam1\"" << false;
    }

    void paperTableNamesAreChecked()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(Schema::isPaperTableName(name), valid);
        // paperTableSql throws for every name that isPaperTableName refuses, so no SQL is ever
        // built from such a name.
        if (!valid)
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Schema::paperTableSql(name));
    }

    void paperTableHasItsColumnsInOrder()
    {
        TestBank bank;
        auto db = bank.openDirect();
        db->execScript(Schema::paperTableSql(QStringLiteral("tab_exam3")));
        // The columns must match paperColumns in number and order, not just as a set.
        QCOMPARE(db->columnNames(QStringLiteral("tab_exam3")), Schema::paperColumns());
    }
};

EXAMDESK_TEST_MAIN(TestDatabase)
#include "tst_database.moc"
