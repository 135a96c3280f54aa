// The files beside a bank: journals left by killed runs, journals of other files, the run file and its lock, the
// bank tool beside the program, read-only banks, and damage found by the quick check or the day's copy.
#include "BankFileFixtures.h"

#include "app/BankNotices.h"
#include "app/Program.h"
#include "bank/files/DataFolder.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Clock.h"
#include "bank/files/BackgroundBackup.h"
#include "bank/files/QuickCheck.h"
#include "common/TestMain.h"
#include "platform/shell/Dialogs.h"
#include "study/AnswerRecording.h"
#include "ui/ErrorText.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSignalSpy>

using namespace bank;
using namespace bankfiles;

namespace {

const QDateTime kDay(QDate(2026, 12, 13), QTime(9, 0));

// The day fixed for the guard's length.
class FixedClock
{
public:
    explicit FixedClock(const QDateTime &when) { Clock::setFixed(when); }
    ~FixedClock() { Clock::setFixed(QDateTime()); }
    FixedClock(const FixedClock &) = delete;
    FixedClock &operator=(const FixedClock &) = delete;
};

} // namespace

class TestBankFiles : public QObject
{
    Q_OBJECT

    static constexpr int kNever = -1000;

private slots:
    // Each row leaves, beside the bank, a journal that was not written for the file now there. Opening sets it
    // aside byte for byte, never reads it, and the bank holds exactly what its file holds.
    void foreignJournalIsSetAsideAndTheBankSurvives_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::newRow("bank rebuilt: another salt") << "rebuilt";
        QTest::newRow("older copy restored: same salt") << "older copy";
        QTest::newRow("copy from before a checkpoint of the same run") << "copy before checkpoint";
        QTest::newRow("journal copied from another bank") << "other bank";
        QTest::newRow("run file lost") << "no run file";
        QTest::newRow("rollback journal of another file") << "rollback journal";
    }

    void foreignJournalIsSetAsideAndTheBankSurvives()
    {
        QFETCH(QString, scenario);
        TestBank bank;
        const QString path = bank.bankPath();
        Files killed;
        if (scenario == QLatin1String("rebuilt")) {
            {
                Database db;
                db.open(path, TestBank::key());
                answer(db, QStringLiteral("Q1"), 5);
                killed = Files::of(path);
            }
            TestBank rebuilt;
            writeAll(path, readAll(rebuilt.bankPath()));
            killed.put(path, {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-run")});
        } else if (scenario == QLatin1String("older copy")) {
            {
                Database db;
                db.open(path, TestBank::key());
                answer(db, QStringLiteral("Q1"), 1);
            }
            const QByteArray older = readAll(path);
            {
                Database db;
                db.open(path, TestBank::key());
                answer(db, QStringLiteral("Q2"), 2);
                killed = Files::of(path);
            }
            writeAll(path, older);
            killed.put(path, {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-run")});
        } else if (scenario == QLatin1String("copy before checkpoint")) {
            QByteArray older;
            {
                Database db;
                db.open(path, TestBank::key());
                answer(db, QStringLiteral("Q1"), 1);
                older = readAll(path);
                db.setJournalLimit(1); // the next commit empties the journal into the file
                answer(db, QStringLiteral("Q2"), 2);
                db.setJournalLimit(100000);
                answer(db, QStringLiteral("Q3"), 3);
                killed = Files::of(path);
            }
            QVERIFY(older != killed.bytes.value(QString()));
            writeAll(path, older);
            killed.put(path, {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-run")});
        } else if (scenario == QLatin1String("other bank")) {
            TestBank other;
            {
                Database db;
                db.open(other.bankPath(), TestBank::key());
                answer(db, QStringLiteral("Q4"), 4);
                killed = Files::of(other.bankPath());
            }
            {
                Database db; // the bank's own run file names the bank as it is
                db.open(path, TestBank::key());
            }
            killed.put(path, {QStringLiteral("-wal"), QStringLiteral("-shm")});
        } else if (scenario == QLatin1String("no run file")) {
            {
                Database db;
                db.open(path, TestBank::key());
                answer(db, QStringLiteral("Q1"), 1);
                killed = Files::of(path);
            }
            killed.put(path, {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")});
            QFile::remove(BankFiles::runPath(path));
        } else {
            // A rollback journal, hot, of a transaction on another bank with the same key.
            TestBank other;
            Database db;
            db.open(other.bankPath(), TestBank::key());
            db.execScript(QStringLiteral("PRAGMA journal_mode=DELETE"));
            Transaction tx(db);
            db.exec(QStringLiteral("UPDATE tab_answ SET a14=zeroblob(3000)"));
            killed.bytes.insert(QStringLiteral("-journal"), readAll(BankFiles::rollbackJournalPath(other.bankPath())));
            QVERIFY(!killed.bytes.value(QStringLiteral("-journal")).isEmpty());
            killed.put(path, {QStringLiteral("-journal")});
        }

        const Files before = Files::of(path);
        const QString expected = progressOfFileAlone(before.bytes.value(QString()));
        const QString journal =
            before.bytes.contains(QStringLiteral("-wal")) ? QStringLiteral("-wal") : QStringLiteral("-journal");
        QVERIFY(!before.bytes.value(journal).isEmpty());

        TDM1 dm(bank.appPath());
        QVERIFY2(dm.DbConnected, qPrintable(dm.ConnectError));
        QVERIFY(!dm.JournalReplayed);
        QVERIFY(!dm.ForeignJournal.isEmpty());
        QVERIFY(QFileInfo(dm.ForeignJournal)
                    .fileName()
                    .startsWith(QFileInfo(path + journal).fileName() + QStringLiteral(".foreign-")));
        QCOMPARE(QFileInfo(dm.ForeignJournal).absolutePath(), QFileInfo(path).absolutePath());
        QCOMPARE(readAll(dm.ForeignJournal), before.bytes.value(journal)); // set aside whole, never written
        QCOMPARE(integrityOf(dm.ADOCn1), QStringLiteral("ok"));
        QCOMPARE(progressOf(dm.ADOCn1), expected);
        // The bank goes on taking answers and opens again cleanly.
        answer(dm.ADOCn1, QStringLiteral("Q3"), 9);
        dm.ADOCn1.close();
        Database again;
        again.open(path, TestBank::key());
        QVERIFY(again.foreignJournal().isEmpty());
        QCOMPARE(integrityOf(again), QStringLiteral("ok"));
        QVERIFY(progressOf(again).contains(QStringLiteral("Q3:9:A")));
    }

    // A wrong key refused with a journal beside the bank changes no byte of any file and leaves no new one.
    void refusedOpenLeavesEveryFileAsItWas_data()
    {
        QTest::addColumn<bool>("withJournal");
        QTest::newRow("journal beside") << true;
        QTest::newRow("bank alone") << false;
    }

    void refusedOpenLeavesEveryFileAsItWas()
    {
        QFETCH(bool, withJournal);
        TestBank bank;
        const QString path = bank.bankPath();
        if (withJournal) {
            Files killed;
            {
                Database db;
                db.open(path, TestBank::key());
                answer(db, QStringLiteral("Q1"), 1);
                killed = Files::of(path);
            }
            killed.put(path, {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-run")});
        } else {
            QFile::remove(BankFiles::runPath(path));
        }
        const QStringList before = Files::of(path).checksums();
        const QStringList listing = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files);
        for (const QByteArray &key : {QByteArray("wrong-key"), QByteArray("test-key-")}) {
            for (auto mode : {Database::OpenMode::Existing, Database::OpenMode::ReadOnly}) {
                Database db;
                try {
                    db.open(path, key, mode);
                    QFAIL("opened with a wrong key");
                } catch (const DbError &e) {
                    QCOMPARE(e.code(), DbCode::NotADatabase);
                }
                QCOMPARE(Files::of(path).checksums(), before);
                QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), listing);
            }
        }
        // With the right key the killed run's journal is the bank's own: its answer is kept.
        Database db;
        db.open(path, TestBank::key());
        QCOMPARE(db.journalReplayed(), withJournal);
        QCOMPARE(db.scalar(QStringLiteral("SELECT e3 FROM tab_answ WHERE a1='Q1'")).toInt(), withJournal ? 1 : 0);
    }

    // A run killed while it records answers leaves its journal; the next start replays it and keeps every answer
    // the run had committed, and says the run did not end cleanly.
    void killedRunsOwnJournalIsReplayed()
    {
        TestBank bank;
        const int committed = killedRun(bank.bankPath(), 600, 1000);
        QVERIFY(committed > 0);
        QVERIFY(BankFiles::hasBytes(BankFiles::walPath(bank.bankPath())));
        TDM1 dm(bank.appPath());
        QVERIFY(dm.DbConnected);
        QVERIFY(dm.JournalReplayed);
        QVERIFY(dm.ForeignJournal.isEmpty());
        QVERIFY(dm.ADOCn1.scalar(QStringLiteral("SELECT e3 FROM tab_answ WHERE a1='Q1'")).toInt() >= committed);
        QCOMPARE(integrityOf(dm.ADOCn1), QStringLiteral("ok"));
    }

    // A rollback journal of another file beside the bank's own journal: only the foreign one goes aside.
    void ownJournalIsKeptBesideAForeignOne()
    {
        TestBank bank;
        const QString path = bank.bankPath();
        Files killed;
        {
            Database db;
            db.open(path, TestBank::key());
            answer(db, QStringLiteral("Q2"), 7);
            killed = Files::of(path);
        }
        killed.put(path, {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-run")});
        writeAll(BankFiles::rollbackJournalPath(path), QByteArray(2048, '\x5a'));
        Database db;
        db.open(path, TestBank::key());
        QVERIFY(db.journalReplayed());
        QVERIFY(db.foreignJournal().contains(QStringLiteral("-journal.foreign-")));
        QCOMPARE(db.scalar(QStringLiteral("SELECT e3 FROM tab_answ WHERE a1='Q2'")).toInt(), 7);
        QCOMPARE(integrityOf(db), QStringLiteral("ok"));
    }

    // Runs killed at random moments, the journal emptied often, and then what a candidate might do before the
    // next start: nothing, put back an older copy of the bank, or put a rebuilt bank in its place. No round may
    // leave a damaged bank or lose a committed answer of the bank's own run. EXAMDESK_KILL_ROUNDS sets the
    // number of rounds.
    void killedRunsNeverDestroyABank()
    {
        const int rounds = qEnvironmentVariableIntValue("EXAMDESK_KILL_ROUNDS") > 0
                               ? qEnvironmentVariableIntValue("EXAMDESK_KILL_ROUNDS")
                               : 6;
        TestBank bank;
        TestBank rebuilt;
        const QString path = bank.bankPath();
        QRandomGenerator random(20261213);
        int foreign = 0;
        int replayed = 0;
        int destroyed = 0;
        for (int round = 0; round < rounds; ++round) {
            const QByteArray older = readAll(path);
            const int action = round % 3;
            const int committed = killedRun(path, 150 + int(random.bounded(500)), 2 + int(random.bounded(40)));
            if (action == 1)
                writeAll(path, older);
            else if (action == 2)
                writeAll(path, readAll(rebuilt.bankPath()));
            const QString expected = action == 0 ? QString() : progressOfFileAlone(readAll(path));
            Database db;
            try {
                db.open(path, TestBank::key());
            } catch (const std::exception &e) {
                ++destroyed;
                qWarning() << "round" << round << "could not open the bank:" << e.what();
                continue;
            }
            foreign += db.foreignJournal().isEmpty() ? 0 : 1;
            replayed += db.journalReplayed() ? 1 : 0;
            const bool sound = integrityOf(db) == QLatin1String("ok");
            const bool kept =
                action == 0 ? db.scalar(QStringLiteral("SELECT e3 FROM tab_answ WHERE a1='Q1'")).toInt() >= committed
                            : progressOf(db) == expected;
            if (!sound || !kept) {
                ++destroyed;
                qWarning() << "round" << round << "action" << action << "sound" << sound << "kept" << kept;
            }
        }
        qInfo().noquote() << QStringLiteral("%1 killed runs: %2 own journals replayed, %3 foreign journals set "
                                            "aside, %4 banks damaged")
                                 .arg(rounds)
                                 .arg(replayed)
                                 .arg(foreign)
                                 .arg(destroyed);
        QCOMPARE(destroyed, 0);
    }

    // While the program has the bank open, a second reader or writer joins it: nothing is set aside or replayed.
    void aLiveJournalIsShared()
    {
        TestBank bank;
        TDM1 dm(bank.appPath());
        answer(dm.ADOCn1, QStringLiteral("Q1"), 1);
        for (auto mode : {Database::OpenMode::Existing, Database::OpenMode::ReadOnly}) {
            Database second;
            second.open(bank.bankPath(), TestBank::key(), mode);
            QVERIFY(second.foreignJournal().isEmpty());
            QVERIFY(!second.journalReplayed());
            QCOMPARE(second.scalar(QStringLiteral("SELECT e3 FROM tab_answ WHERE a1='Q1'")).toInt(), 1);
        }
        answer(dm.ADOCn1, QStringLiteral("Q2"), 2);
        QCOMPARE(bank.scalar(QStringLiteral("SELECT e3 FROM tab_answ WHERE a1='Q2'")).toInt(), 2);
    }

    // The run file is as private as the bank: a new one takes the bank's mode, an older world-readable one is
    // brought to it.
    void runFileTakesTheBanksMode()
    {
        TestBank bank;
        const QString run = BankFiles::runPath(bank.bankPath());
        QFile::remove(run);
        QVERIFY(QFile::setPermissions(bank.bankPath(), QFile::ReadOwner | QFile::WriteOwner));
        {
            TDM1 dm(bank.appPath());
            QVERIFY(dm.DbConnected);
        }
        const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
        QCOMPARE(QFile::permissions(run), ownerOnly);
        QVERIFY(QFile::setPermissions(run, ownerOnly | QFile::ReadGroup | QFile::ReadOther));
        TDM1 dm(bank.appPath());
        QCOMPARE(QFile::permissions(run), ownerOnly);
        QCOMPARE(QFile::permissions(BankFiles::walPath(bank.bankPath())), ownerOnly);
    }

    // The bank tool's check reads a bank with a foreign journal without touching any of its files.
    void checkLeavesABankWithAForeignJournalAlone()
    {
        TestBank bank;
        TestBank other;
        Files killed;
        {
            Database db;
            db.open(other.bankPath(), TestBank::key());
            answer(db, QStringLiteral("Q4"), 4);
            killed = Files::of(other.bankPath());
        }
        killed.put(bank.bankPath(), {QStringLiteral("-wal"), QStringLiteral("-shm")});
        const QStringList before = Files::of(bank.bankPath()).checksums();
        // The small test bank lacks the question texts a shipped bank has, so the check reports that (exit 1);
        // it must read the bank whole and name the journal it left alone.
        QString output;
        QCOMPARE(runTool({QStringLiteral("check"), bank.bankPath()}, &output), 1);
        QVERIFY2(output.contains(QStringLiteral("left unread")), qPrintable(output));
        QVERIFY2(!output.contains(QStringLiteral("integrity")) && !output.contains(QStringLiteral("error")),
                 qPrintable(output));
        QCOMPARE(Files::of(bank.bankPath()).checksums(), before);
        // The program then sets it aside and finds the bank whole.
        TDM1 dm(bank.appPath());
        QVERIFY(!dm.ForeignJournal.isEmpty());
        QCOMPARE(integrityOf(dm.ADOCn1), QStringLiteral("ok"));
    }

    // The bank tool never replaces a bank the program has open; when none has, the old bank's journal is set
    // aside with it, so it never meets the new bank.
    void toolReplacesABankOnlyWhenNoProgramHasItOpen()
    {
        TestBank bank;
        const QString source = QStringLiteral(EXAMDESK_SOURCE_DIR) + QStringLiteral("/data/demo");
        {
            TDM1 dm(bank.appPath());
            answer(dm.ADOCn1, QStringLiteral("Q1"), 1);
            const QStringList before = Files::of(bank.bankPath()).checksums();
            QString output;
            QCOMPARE(runTool({QStringLiteral("build"), source, bank.bankPath(), QStringLiteral("--force")}, &output),
                     1);
            QVERIFY2(output.contains(QStringLiteral("close the program")), qPrintable(output));
            QCOMPARE(Files::of(bank.bankPath()).checksums(), before);
            QCOMPARE(dm.ADOCn1.scalar(QStringLiteral("SELECT count(*) FROM tab_answ")).toInt(), 4);
            QVERIFY(!QFileInfo::exists(bank.bankPath() + QStringLiteral(".building")));
        }
        // A killed run's journal is left beside the bank; the replacement takes it away with the old bank.
        QVERIFY(killedRun(bank.bankPath(), 400, 1000) > 0);
        const QByteArray journal = readAll(BankFiles::walPath(bank.bankPath()));
        QVERIFY(!journal.isEmpty());
        QCOMPARE(runTool({QStringLiteral("build"), source, bank.bankPath(), QStringLiteral("--force")}), 0);
        QVERIFY(!QFileInfo::exists(BankFiles::walPath(bank.bankPath())));
        const QStringList aside = QDir(QFileInfo(bank.bankPath()).absolutePath())
                                      .entryList({QStringLiteral("*-wal.replaced-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readAll(QFileInfo(bank.bankPath()).absolutePath() + QLatin1Char('/') + aside.first()), journal);
        TDM1 dm(bank.appPath());
        QVERIFY(dm.DbConnected);
        QVERIFY(dm.ForeignJournal.isEmpty());
        QVERIFY(!dm.JournalReplayed);
        QVERIFY(dm.ADOCn1.scalar(QStringLiteral("SELECT count(*) FROM tab_answ")).toInt() >= 160);
        QCOMPARE(integrityOf(dm.ADOCn1), QStringLiteral("ok"));
    }

    // A bank that can be read but not written is refused at start with its cause, and is left as it was.
    void readOnlyBankIsRefusedAtStart_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("read-only file") << false;
        QTest::newRow("read-only folder") << true;
    }

    void readOnlyBankIsRefusedAtStart()
    {
        QFETCH(bool, folder);
        TestBank bank;
        {
            TDM1 dm(bank.appPath()); // a run file and a generation, as after any run
        }
        const QString path = bank.bankPath();
        const QStringList before = Files::of(path).checksums();
        {
            ReadOnlyGuard guard(folder ? QFileInfo(path).absolutePath() : path);
            if (BankFiles::canWrite(path))
                QSKIP("this machine cannot make a file read-only for this user");
            TDM1 dm(bank.appPath());
            QVERIFY(!dm.DbConnected);
            QCOMPARE(dm.ConnectCause, TDM1::ConnectFailure::ReadOnly);
            // The bank can still be read.
            Database reader;
            reader.open(path, TestBank::key(), Database::OpenMode::ReadOnly);
            QCOMPARE(reader.scalar(QStringLiteral("SELECT count(*) FROM tab_answ")).toInt(), 4);
        }
        QCOMPARE(Files::of(path).checksums(), before);
    }

    // A bank cut short is refused as damaged, and opening it writes nothing into it.
    void damagedBankIsRefusedAsDamaged()
    {
        TestBank bank;
        {
            TDM1 dm(bank.appPath());
        }
        QFile file(bank.bankPath());
        QVERIFY(file.resize(1500)); // the first page and part of the second
        const QStringList before = Files::of(bank.bankPath()).checksums();
        TDM1 dm(bank.appPath());
        QVERIFY(!dm.DbConnected);
        QCOMPARE(dm.ConnectCause, TDM1::ConnectFailure::Damaged);
        QCOMPARE(Files::of(bank.bankPath()).checksums(), before);
    }

    // After an unclean shutdown the bank is checked in the background; damage found stops all recording.
    void quickCheckFindsDamageAndRecordingStops()
    {
        TestBank bank;
        damageBank(bank);
        TDM1 dm(bank.appPath());
        QVERIFY2(dm.DbConnected, qPrintable(dm.ConnectError));
        QSignalSpy done(&dm, &TDM1::QuickCheckDone);
        dm.StartQuickCheck();
        QVERIFY(done.wait(30000));
        QCOMPARE(done.first().first().toBool(), false);
        QVERIFY(dm.BankDamaged);
        QVERIFY(!lastSoundCheck(dm.ADOCn1).isValid());
        dm.Cn1Query_tm.setQuery(QStringLiteral("SELECT * FROM tab_answ WHERE a1='Q1'"), {}, QStringLiteral("tab_answ"));
        dm.Cn1Query_tm.open();
        try {
            study::RecordQuestionAnswer(dm, dm.Cn1Query_tm, QStringLiteral("A"));
            QFAIL("an answer was recorded into a damaged bank");
        } catch (const DbError &e) {
            QCOMPARE(e.code(), DbCode::Corrupt);
        }
        try {
            dm.ADOCn1.exec(QStringLiteral("UPDATE tab_plan SET PlanAmount=1"));
            QFAIL("a write reached a damaged bank");
        } catch (const DbError &e) {
            QCOMPARE(e.code(), DbCode::Corrupt); // said as damage, not as a read-only bank
        }
    }

    void quickCheckOfASoundBankChangesNothing()
    {
        TestBank bank;
        TDM1 dm(bank.appPath());
        QSignalSpy done(&dm, &TDM1::QuickCheckDone);
        dm.StartQuickCheck();
        QVERIFY(done.wait(30000));
        QCOMPARE(done.first().first().toBool(), true);
        QVERIFY(!dm.BankDamaged);
        dm.Cn1Query_tm.setQuery(QStringLiteral("SELECT * FROM tab_answ WHERE a1='Q1'"), {}, QStringLiteral("tab_answ"));
        dm.Cn1Query_tm.open();
        QVERIFY(study::RecordQuestionAnswer(dm, dm.Cn1Query_tm, QStringLiteral("A")).counted);
    }

    // The quick check runs after a run that did not end cleanly, and after a clean start once the bank was last
    // found sound more than a week ago.
    void quickCheckIsDueAfterAWeekOrAnUncleanShutdown_data()
    {
        QTest::addColumn<int>("daysAgo"); // of the last sound check; kNever: none
        QTest::addColumn<bool>("unclean");
        QTest::addColumn<bool>("due");
        QTest::newRow("never checked") << kNever << false << true;
        QTest::newRow("checked today") << 0 << false << false;
        QTest::newRow("a week ago") << 7 << false << false;
        QTest::newRow("eight days ago") << 8 << false << true;
        QTest::newRow("dated tomorrow: the clock was set back") << -1 << false << true;
        QTest::newRow("checked today, then a run did not end cleanly") << 0 << true << true;
    }

    void quickCheckIsDueAfterAWeekOrAnUncleanShutdown()
    {
        QFETCH(int, daysAgo);
        QFETCH(bool, unclean);
        QFETCH(bool, due);
        const QDate today = kDay.date();
        QCOMPARE(quickCheckDue(daysAgo == kNever ? QDate() : today.addDays(-daysAgo), today, unclean), due);
    }

    // A check that finds the bank sound dates it in the bank, in a table of its own beside the bank's tables; the
    // next start reads the date, and a week later the check is due again.
    void aSoundCheckIsDatedInTheBank()
    {
        const FixedClock day(kDay);
        TestBank bank;
        {
            TDM1 dm(bank.appPath());
            QVERIFY(dm.QuickCheckDue());
            QSignalSpy done(&dm, &TDM1::QuickCheckDone);
            dm.StartQuickCheck();
            QVERIFY(done.wait(30000));
            QCOMPARE(lastSoundCheck(dm.ADOCn1), kDay.date());
            QVERIFY(!dm.ADOCn1.tableNames().contains(QStringLiteral("sys_check")));
        }
        Clock::setFixed(kDay.addDays(7));
        {
            TDM1 dm(bank.appPath());
            QVERIFY(!dm.QuickCheckDue());
        }
        Clock::setFixed(kDay.addDays(8));
        TDM1 dm(bank.appPath());
        QVERIFY(dm.QuickCheckDue());
    }

    // Once the menu shows, the candidate is told in one line where a foreign journal went, and about damage the
    // background check found, after an unclean shutdown or after a clean start when the check was due. The box
    // names the newest backup that passes its check.
    void startUpTellsTheCandidate_data()
    {
        QTest::addColumn<bool>("unclean");
        QTest::addColumn<int>("checkedDaysAgo"); // kNever: never
        QTest::addColumn<bool>("backup");        // a day copy taken before the damage
        QTest::newRow("after an unclean shutdown") << true << 0 << false;
        QTest::newRow("clean start, never checked") << false << kNever << false;
        QTest::newRow("clean start, checked eight days ago, with a backup") << false << 8 << true;
    }

    void startUpTellsTheCandidate()
    {
        QFETCH(bool, unclean);
        QFETCH(int, checkedDaysAgo);
        QFETCH(bool, backup);
        const FixedClock day(kDay);
        TestBank bank;
        const QString copy = backup ? takeBackup(bank.bankPath(), TestBank::key(), BackupKind::Daily).path : QString();
        damageBank(bank);
        TDM1 dm(bank.appPath());
        QVERIFY(dm.DbConnected);
        if (checkedDaysAgo != kNever)
            recordSoundCheck(dm.ADOCn1, kDay.date().addDays(-checkedDaysAgo));
        dm.ForeignJournal = bank.bankPath() + QStringLiteral("-wal.foreign-20261213-093000");
        dm.JournalReplayed = unclean;
        shell::Dialogs::clearLog();
        shell::Dialogs::queueResult(1);
        shell::Dialogs::queueResult(1);
        QObject context;
        QSignalSpy done(&dm, &TDM1::QuickCheckDone);
        app::ShowBankNotices(dm, &context);
        QVERIFY(done.wait(30000));
        QCOMPARE(shell::Dialogs::log(),
                 QStringList({QStringLiteral("提示|") + app::ForeignJournalText(dm.ForeignJournal),
                              QStringLiteral("错误|") + app::DamagedBankText(copy)}));
        QVERIFY(shell::Dialogs::log().first().contains(QStringLiteral("ZOLQEB730618.db-wal.foreign-20261213-093000")));
        QCOMPARE(shell::Dialogs::log().last().contains(QStringLiteral("最近的备份：ZOLQEB730618-2026-12-13.db")),
                 backup);
        shell::Dialogs::clearLog();
    }

    // The day's copy is the bank's bytes, checked page by page: a copy that fails its check is reported as the quick
    // check reports damage, and recording stops. A copy that cannot be written at all stays a line in the log.
    void aDayCopyFoundDamagedStopsRecording_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("damaged bank") << true;
        QTest::newRow("a file where the backup folder belongs") << false;
    }

    void aDayCopyFoundDamagedStopsRecording()
    {
        QFETCH(bool, damaged);
        const FixedClock day(kDay);
        TestBank bank;
        if (damaged)
            damageBank(bank);
        else
            writeAll(bank.appPath() + QStringLiteral("data/backup"), "not a folder");
        TDM1 dm(bank.appPath());
        QVERIFY(dm.DbConnected);
        recordSoundCheck(dm.ADOCn1, kDay.date()); // no quick check is due
        shell::Dialogs::clearLog();
        if (damaged)
            shell::Dialogs::queueResult(1);
        QObject window;
        app::ShowBankNotices(dm, &window);
        QSignalSpy copied(app::StartDailyBackup(dm, &window, 0), &BackgroundBackup::finished);
        QVERIFY(copied.wait(30000));
        QCOMPARE(copied.first().first().value<BackupResult>().status, BackupResult::Status::Failed);
        QCOMPARE(dm.BankDamaged, damaged);
        QCOMPARE(shell::Dialogs::log(),
                 damaged ? QStringList{QStringLiteral("错误|") + app::DamagedBankText()} : QStringList());
        try {
            dm.ADOCn1.exec(QStringLiteral("UPDATE tab_plan SET PlanAmount=1"));
            QVERIFY(!damaged);
        } catch (const DbError &e) {
            QVERIFY(damaged);
            QCOMPARE(e.code(), DbCode::Corrupt);
        }
        shell::Dialogs::clearLog();
    }

    void aReadOnlyBankIsNamedWhenTheProgramStarts()
    {
        TestBank bank;
        QDir(bank.appPath()).mkpath(QStringLiteral("pic"));
        QVERIFY(QFile::copy(QStringLiteral(EXAMDESK_SOURCE_DIR "/data/main.menu"),
                            bank.appPath() + QStringLiteral("pic/main.menu")));
        ReadOnlyGuard guard(bank.bankPath());
        if (BankFiles::canWrite(bank.bankPath()))
            QSKIP("this machine cannot make a file read-only for this user");
        shell::Dialogs::clearLog();
        shell::Dialogs::queueButton(QMessageBox::Ok);
        QVERIFY(!app::StartProgram(bank::Folders::portable(bank.appPath())));
        QCOMPARE(shell::Dialogs::log(), QStringList{QStringLiteral("错误|无法连接数据库！\n") +
                                                    ui::connectFailureText(bank::TDM1::ConnectFailure::ReadOnly)});
        shell::Dialogs::clearLog();
    }

    // Closing the data module while its check still runs stops the check and reports nothing.
    void closingStopsARunningCheck()
    {
        TestBank bank;
        auto dm = std::make_unique<TDM1>(bank.appPath());
        dm->StartQuickCheck();
        dm.reset();
        QCoreApplication::processEvents();
    }
};

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--record-until-killed") == 0)
        return recordUntilKilled(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestBankFiles tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_bankfiles.moc"
