#include "app/Startup.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Clock.h"
#include "bank/engine/Database.h"
#include "bank/files/BackgroundBackup.h"
#include "bank/files/Restore.h"
#include "common/FileModes.h"
#include "common/TestBank.h"
#include "common/TestMain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>

#include <cstdio>

using namespace bank;

namespace {

const QDateTime kDay1(QDate(2026, 12, 13), QTime(9, 0));

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Overwrites `count` bytes at `offset`: the page there no longer passes its authentication.
void spoil(const QString &path, qint64 offset, int count = 16)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(offset));
    f.write(QByteArray(count, '\x5a'));
}

// The index on tab_answ.a10 is declared over another column without being rebuilt: every page still decrypts and
// a copy is made without complaint, but the integrity check finds the index out of step with its table.
void unsettleIndex(const QString &bankFile)
{
    Database db;
    db.open(bankFile, TestBank::key());
    db.execScript(QStringLiteral("PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql='CREATE INDEX "
                                 "tab_answ_a10 ON tab_answ (a13)' WHERE name='tab_answ_a10'; "
                                 "PRAGMA writable_schema=OFF"));
}

// 0 when the file opens with the key, else the engine's code.
int openCode(const QString &path, const QByteArray &key)
{
    try {
        Database db;
        db.open(path, key);
        db.scalar(QStringLiteral("SELECT count(*) FROM tab_answ"));
        return 0;
    } catch (const DbError &e) {
        return e.code();
    }
}

QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// The banks and copies in a folder, without the journal files that come and go with connections.
QStringList banksIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name);
}

QString dayName(const QDate &day)
{
    return QStringLiteral("ZOLQEB730618-") + day.toString(Qt::ISODate) + QStringLiteral(".db");
}

QString toolPath()
{
    return QStringLiteral(EXAMDESK_BANK_TOOL);
}

// The checksum of a file, read in another process: closing a handle on the bank in this one would drop the locks
// that this process's connections hold on it.
QByteArray hashElsewhere(const QString &path)
{
    QProcess sum;
    sum.start(QStringLiteral("sha256sum"), {path});
    return sum.waitForFinished(30000) && sum.exitCode() == 0 ? sum.readAllStandardOutput().left(64) : QByteArray();
}

const QString kAnswerDay = QStringLiteral("2026-12-13");

// Grows the test bank to some thousand questions over about two thousand pages, with a day log to count answers in.
void growForAnswers(const QString &bankFile)
{
    Database db;
    db.open(bankFile, TestBank::key());
    db.execScript(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 5 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                 "INSERT INTO tab_answ (a1,a2,a10,a13,a14) SELECT 'Q' || i, 'A', '010101', 61, "
                                 "hex(randomblob(200)) FROM n; UPDATE tab_answ SET ecount = 0"));
    db.exec(QStringLiteral("INSERT INTO tab_rz (A1, A2) VALUES (?, 0)"), {kAnswerDay});
}

// Records answers as the program does, each in one transaction that counts the question and the day, until `stop`
// says so. The connection has no busy timeout: any wait for a lock fails the answer. Returns the first failure.
QString recordAnswers(const QString &bankFile, const std::function<bool()> &stop)
{
    try {
        Database db;
        db.open(bankFile, TestBank::key());
        // Small checkpoints and a changing text size move pages between the log and the bank file all the time.
        db.execScript(QStringLiteral("PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=8"));
        const qint64 questions = db.scalar(QStringLiteral("SELECT max(rowid) FROM tab_answ")).toLongLong();
        for (quint32 n = 1; !stop(); ++n) {
            db.execScript(QStringLiteral("BEGIN IMMEDIATE"));
            db.cached(QStringLiteral("UPDATE tab_answ SET ecount = ecount + 1, a14 = hex(randomblob(?)) "
                                     "WHERE rowid = ?"))
                .bindAll({n * 7919 % 900, 1 + n * 104729 % questions})
                .exec();
            db.cached(QStringLiteral("UPDATE tab_rz SET A2 = A2 + 1 WHERE A1 = ?")).bindAll({kAnswerDay}).exec();
            db.execScript(QStringLiteral("COMMIT"));
        }
    } catch (const DbError &e) {
        return QStringLiteral("error %1: %2").arg(e.code()).arg(e.message());
    }
    return QString();
}

qint64 answersCounted(Database &db)
{
    return db.scalar(QStringLiteral("SELECT A2 FROM tab_rz WHERE A1 = ?"), {kAnswerDay}).toLongLong();
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

    int m_restored = 0;

    QString folderOf(const TestBank &bank) const { return bank.appPath() + QStringLiteral("data/backup"); }

    BackupResult take(const TestBank &bank, BackupKind kind = BackupKind::Daily, const BackupPolicy &policy = {})
    {
        return takeBackup(bank.bankPath(), TestBank::key(), kind, policy);
    }

private slots:
    void init() { Clock::setFixed(kDay1); }
    void cleanup() { Clock::setFixed(QDateTime()); }
    void cleanupTestCase() { qInfo("backups restored in these tests: %d", m_restored); }

    void dayCopyIsEncryptedCompleteAndTakenOnce()
    {
        TestBank bank;
        const BackupResult r = take(bank);
        QCOMPARE(r.status, BackupResult::Status::Taken);
        QCOMPARE(r.path, folderOf(bank) + QStringLiteral("/ZOLQEB730618-2026-12-13.db"));
        QCOMPARE(namesIn(folderOf(bank)), QStringList{dayName(kDay1.date())});

        // Encrypted like the bank: nothing readable in the bytes, and only the bank's key opens it.
        const QByteArray bytes = fileBytes(r.path);
        QVERIFY(!bytes.contains("SQLite format 3"));
        QVERIFY(!bytes.contains(QStringLiteral("科目一提示").toUtf8()));
        QCOMPARE(openCode(r.path, QByteArray()), DbCode::NotADatabase);
        QCOMPARE(openCode(r.path, "another-key"), DbCode::NotADatabase);
        Database copy;
        copy.open(r.path, TestBank::key(), Database::OpenMode::ReadOnly);
        QCOMPARE(copy.scalar(QStringLiteral("SELECT count(*) FROM tab_answ")).toInt(), 4);
        QCOMPARE(copy.scalar(QStringLiteral("SELECT C1_1 FROM tab_kmmc WHERE C1='01'")).toString(),
                 QStringLiteral("科目一提示"));
        copy.close();

        const BackupResult again = take(bank);
        QCOMPARE(again.status, BackupResult::Status::Skipped);
        QCOMPARE(again.path, r.path);
        QCOMPARE(namesIn(folderOf(bank)), QStringList{dayName(kDay1.date())});
    }

    void copyHoldsCommittedStateWhileTheBankIsWritten()
    {
        TestBank bank;
        auto program = bank.openDirect();
        program->exec(QStringLiteral("UPDATE tab_answ SET a14='committed' WHERE a1='Q1'"));
        Transaction tx(*program);
        program->exec(QStringLiteral("UPDATE tab_answ SET a14='not yet' WHERE a1='Q1'"));

        const BackupResult r = take(bank);
        QCOMPARE(r.status, BackupResult::Status::Taken);
        tx.commit();
        Database copy;
        copy.open(r.path, TestBank::key(), Database::OpenMode::ReadOnly);
        QCOMPARE(copy.scalar(QStringLiteral("SELECT a14 FROM tab_answ WHERE a1='Q1'")).toString(),
                 QStringLiteral("committed"));
    }

    void cancelledCopyLeavesNothing_data()
    {
        QTest::addColumn<bool>("underWay");
        QTest::newRow("before the start") << false;
        QTest::newRow("once the copy has begun") << true;
    }

    void cancelledCopyLeavesNothing()
    {
        QFETCH(bool, underWay);
        TestBank bank;
        std::atomic<bool> cancel{!underWay};
        BackupPolicy policy;
        // Asked for the room just before the copy begins.
        policy.diskSpace = [&](const QString &) {
            cancel = true;
            return DiskSpace();
        };
        const BackupResult r = takeBackup(bank.bankPath(), TestBank::key(), BackupKind::Daily, policy, {}, &cancel);
        QCOMPARE(r.status, BackupResult::Status::Cancelled);
        QVERIFY(!r.bankDamaged);
        QVERIFY(namesIn(folderOf(bank)).isEmpty());
    }

    // Only a copy that fails its check tells of a damaged bank; one that cannot be written says nothing of it.
    void aCopyThatCannotBeWrittenSaysNothingOfTheBank()
    {
        TestBank bank;
        writeBytes(bank.appPath() + QStringLiteral("data/backup"), "a file where the folder belongs");
        const BackupResult r = take(bank);
        QCOMPARE(r.status, BackupResult::Status::Failed);
        QVERIFY(!r.bankDamaged);
        QVERIFY(r.reason.contains(QStringLiteral("folder")));
    }

    // A copy holds all the bank holds: it is the candidate's alone whatever the umask, in a folder only the
    // candidate may enter, and a backup put back in place is a bank as private as any other.
    void copiesAreTheCandidatesAlone_data()
    {
        QTest::addColumn<int>("umask");
        QTest::newRow("lax umask") << 0;
        QTest::newRow("strict umask") << 0277;
    }

    void copiesAreTheCandidatesAlone()
    {
        QFETCH(int, umask);
        TestBank bank;
        BackupPolicy elsewhere;
        elsewhere.folder = bank.appPath() + QStringLiteral("copies/upgrades");
        BackupResult day, upgrade;
        {
            const UmaskGuard guard(umask);
            day = take(bank);
            upgrade = take(bank, BackupKind::Upgrade, elsewhere);
        }
        QCOMPARE(day.status, BackupResult::Status::Taken);
        QCOMPARE(upgrade.status, BackupResult::Status::Taken);
        QCOMPARE(fileMode(folderOf(bank)), 0700);
        QCOMPARE(fileMode(day.path), 0600);
        QCOMPARE(fileMode(bank.appPath() + QStringLiteral("copies")), 0700);
        QCOMPARE(fileMode(elsewhere.folder), 0700);
        QCOMPARE(fileMode(upgrade.path), 0600);

        setFileMode(day.path, 0644);
        setFileMode(bank.bankPath(), 0644);
        {
            const UmaskGuard guard(umask);
            QCOMPARE(restoreBackup(day.path, bank.bankPath(), TestBank::key()).status, RestoreResult::Status::Restored);
        }
        ++m_restored;
        QCOMPARE(fileMode(bank.bankPath()), 0600);
    }

    // The program records answers on another connection (a thread) or the bank tool does in another process while
    // copies are taken: each copy holds one committed state, whose day count equals the answers counted on the
    // questions, and no answer ever waits for a copy.
    void copyIsOneStateWhileAnswersAreRecorded_data()
    {
        QTest::addColumn<bool>("otherProcess");
        QTest::newRow("another connection of the program") << false;
        QTest::newRow("another process") << true;
    }

    void copyIsOneStateWhileAnswersAreRecorded()
    {
        QFETCH(bool, otherProcess);
        TestBank bank;
        growForAnswers(bank.bankPath());
        const QString stopFile = bank.appPath() + QStringLiteral("stop");
        std::atomic<bool> stop{false};
        QString writerError;
        QThread *writer = nullptr;
        QProcess child;
        if (otherProcess) {
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--record-answers"), bank.bankPath(), stopFile});
        } else {
            writer =
                QThread::create([&] { writerError = recordAnswers(bank.bankPath(), [&] { return stop.load(); }); });
            writer->start();
        }
        auto program = bank.openDirect();
        QTRY_VERIFY2_WITH_TIMEOUT(answersCounted(*program) > 0, qPrintable(writerError), 30000);

        BackupPolicy slow;
        slow.pagesPerStep = 1; // many small reads: answers are committed and checkpointed between them
        int answeredDuringCopies = 0;
        for (int round = 0; round < 6; ++round) {
            Clock::advance(1);
            const qint64 before = answersCounted(*program);
            const BackupResult r = take(bank, BackupKind::Upgrade, slow);
            const qint64 after = answersCounted(*program);
            QCOMPARE(r.status, BackupResult::Status::Taken);
            answeredDuringCopies += after > before;

            Database copy;
            copy.open(r.path, TestBank::key());
            const qint64 counted = answersCounted(copy);
            QCOMPARE(copy.scalar(QStringLiteral("SELECT sum(ecount) FROM tab_answ")).toLongLong(), counted);
            QVERIFY2(counted >= before && counted <= after,
                     qPrintable(QStringLiteral("%1 not in %2..%3").arg(counted).arg(before).arg(after)));
            QCOMPARE(copy.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        }

        stop = true;
        writeBytes(stopFile, "stop");
        if (writer) {
            writer->wait();
            delete writer;
        } else {
            QVERIFY(child.waitForFinished(30000));
            writerError = QString::fromLocal8Bit(child.readAllStandardError());
            QCOMPARE(child.exitCode(), 0);
        }
        QVERIFY2(writerError.isEmpty(), qPrintable(writerError));
        QVERIFY(answeredDuringCopies >= 3);
        QCOMPARE(program->scalar(QStringLiteral("SELECT sum(ecount) FROM tab_answ")).toLongLong(),
                 answersCounted(*program));
    }

    // A copy is taken while the program has the bank open and its last answer still in the log: the copy holds that
    // answer, the bank and its log are not written, and the program's locks stay: another process still sees the
    // bank in use.
    void copyReadsTheLogWritesNothingAndKeepsTheProgramsLocks()
    {
        TestBank bank;
        auto program = bank.openDirect();
        program->exec(QStringLiteral("UPDATE tab_answ SET a14='in the log' WHERE a1='Q1'"));
        const QString log = bank.bankPath() + QStringLiteral("-wal");
        QVERIFY(QFileInfo(log).size() > 0);
        const QByteArray bankBefore = hashElsewhere(bank.bankPath());
        const QByteArray logBefore = hashElsewhere(log);
        QVERIFY(!bankBefore.isEmpty() && !logBefore.isEmpty());

        const BackupResult r = take(bank);
        QCOMPARE(r.status, BackupResult::Status::Taken);
        QCOMPARE(namesIn(folderOf(bank)), QStringList{dayName(kDay1.date())}); // one file: no log beside it
        QCOMPARE(hashElsewhere(bank.bankPath()), bankBefore);
        QCOMPARE(hashElsewhere(log), logBefore);
        QProcess tool;
        tool.start(toolPath(), {QStringLiteral("restore"), r.path});
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), 1);
        QVERIFY(tool.readAllStandardError().contains("open in a program"));

        Database copy;
        copy.open(r.path, TestBank::key());
        QCOMPARE(copy.scalar(QStringLiteral("SELECT a14 FROM tab_answ WHERE a1='Q1'")).toString(),
                 QStringLiteral("in the log"));
    }

    // The bank is opened by a file: URI; characters that mean something there are plain parts of the path.
    void bankInAFolderWithAnOddNameIsCopied()
    {
        TestBank bank;
        const QString folder = bank.appPath() + QStringLiteral("题库 #1 ?a=b&mode=rw %20");
        QVERIFY(QDir().mkpath(folder));
        const QString bankFile = folder + QStringLiteral("/ZOLQEB730618.db");
        QVERIFY(QFile::copy(bank.bankPath(), bankFile));
        const BackupResult r = takeBackup(bankFile, TestBank::key(), BackupKind::Daily);
        QCOMPARE(r.status, BackupResult::Status::Taken);
        QCOMPARE(r.path, folder + QStringLiteral("/backup/") + dayName(kDay1.date()));
        QCOMPARE(openCode(r.path, TestBank::key()), 0);
    }

    // A copy cut short by a killed run keeps its temporary name: it never counts as a backup, and it is removed
    // once it is too old to be still in the writing.
    void leftoversOfAKilledCopyNeverCountAsBackups()
    {
        TestBank bank;
        const QString good = take(bank).path;
        const QString folder = folderOf(bank) + QLatin1Char('/');
        const QString oldLeft = folder + dayName(kDay1.date().addDays(1)) + QStringLiteral(".41-1.partial");
        const QString newLeft = folder + dayName(kDay1.date().addDays(1)) + QStringLiteral(".42-1.partial");
        const QString wal = QStringLiteral("-wal");
        for (const QString &path : QStringList{oldLeft, oldLeft + wal, newLeft, newLeft + wal}) {
            QVERIFY(QFile::copy(good, path));
            if (path.startsWith(oldLeft)) {
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadWrite));
                QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
            }
        }
        QCOMPARE(listBackups(bank.bankPath()).size(), 1);
        QCOMPARE(bankOfBackup(newLeft), QString());

        Clock::setFixed(kDay1.addDays(1));
        const BackupResult r = take(bank);
        QCOMPARE(r.status, BackupResult::Status::Taken);
        QStringList expected = {dayName(kDay1.date()), dayName(kDay1.date().addDays(1)), QFileInfo(newLeft).fileName(),
                                QFileInfo(newLeft).fileName() + QStringLiteral("-wal")};
        expected.sort();
        QCOMPARE(namesIn(folderOf(bank)), expected);
        QCOMPARE(newestGoodBackup(bank.appPath()), r.path);
    }

    void sevenDayCopiesAndThirtyDaysOfUpgradeCopiesAreKept()
    {
        TestBank bank;
        const QDate day1 = kDay1.date();
        for (int d = 0; d < 8; ++d) {
            Clock::setFixed(QDateTime(day1.addDays(d), QTime(8, 0)));
            QCOMPARE(take(bank).status, BackupResult::Status::Taken);
            if (d == 1 || d == 2) {
                Clock::advance(3600);
                QCOMPARE(take(bank, BackupKind::Upgrade).status, BackupResult::Status::Taken);
            }
        }
        QStringList expected;
        for (int d = 1; d < 8; ++d) // the eighth day's copy pushed out the first
            expected << dayName(day1.addDays(d));
        for (int d : {1, 2})
            expected << QStringLiteral("ZOLQEB730618-upgrade-%1-090000.db").arg(day1.addDays(d).toString(Qt::ISODate));
        expected.sort();
        QCOMPARE(namesIn(folderOf(bank)), expected);

        // Day 1 + 32: the upgrade copy of day 1 + 1 is 31 days old and goes; that of day 1 + 2 is 30 days old and
        // stays; the oldest day copy gives way to the new one.
        Clock::setFixed(QDateTime(day1.addDays(32), QTime(8, 0)));
        const BackupResult r = take(bank);
        QCOMPARE(r.status, BackupResult::Status::Taken);
        expected.removeOne(dayName(day1.addDays(1)));
        expected.removeOne(
            QStringLiteral("ZOLQEB730618-upgrade-%1-090000.db").arg(day1.addDays(1).toString(Qt::ISODate)));
        expected << dayName(day1.addDays(32));
        expected.sort();
        QCOMPARE(namesIn(folderOf(bank)), expected);
        QCOMPARE(r.removed.size(), 2);
    }

    void copiesStayWithinTheirShareOfTheDisk_data()
    {
        QTest::addColumn<int>("oldCopies");
        // Disk figures in copies of the bank. A copy must leave a tenth of the volume free, and the copies together
        // take at most half of the free space (theirs included).
        QTest::addColumn<double>("available");
        QTest::addColumn<double>("total");
        QTest::addColumn<BackupResult::Status>("status");
        QTest::addColumn<int>("removed");

        QTest::newRow("room enough") << 3 << 100.0 << 500.0 << BackupResult::Status::Taken << 0;
        QTest::newRow("would leave less than a tenth free") << 0 << 50.0 << 500.0 << BackupResult::Status::Refused << 0;
        QTest::newRow("oldest copies make room") << 3 << 2.0 << 10.0 << BackupResult::Status::Taken << 2;
        QTest::newRow("no room even without the old copies") << 3 << 0.5 << 10.0 << BackupResult::Status::Refused << 0;
    }

    void copiesStayWithinTheirShareOfTheDisk()
    {
        QFETCH(int, oldCopies);
        QFETCH(double, available);
        QFETCH(double, total);
        QFETCH(BackupResult::Status, status);
        QFETCH(int, removed);

        TestBank bank;
        // The old copies are plain copies of one real copy: only their names and sizes count here.
        const QString first = take(bank).path;
        for (int d = 1; d < oldCopies; ++d)
            QVERIFY(QFile::copy(first, folderOf(bank) + QLatin1Char('/') + dayName(kDay1.addDays(d).date())));
        if (oldCopies == 0)
            QVERIFY(QFile::remove(first));
        const QStringList before = namesIn(folderOf(bank));
        const double copy = double(QFileInfo(bank.bankPath()).size());
        BackupPolicy policy;
        policy.diskSpace = [&](const QString &) { return DiskSpace{qint64(available * copy), qint64(total * copy)}; };
        Clock::setFixed(kDay1.addDays(oldCopies));
        const BackupResult r = take(bank, BackupKind::Daily, policy);
        QCOMPARE(r.status, status);
        QCOMPARE(r.removed.size(), removed);
        const QStringList after = namesIn(folderOf(bank));
        if (status == BackupResult::Status::Refused) {
            QVERIFY(r.reason.startsWith(QStringLiteral("no room")));
            QCOMPARE(after, before);
        } else {
            QVERIFY(after.contains(dayName(kDay1.addDays(oldCopies).date())));
            for (int d = 0; d < removed; ++d) // the oldest went first
                QVERIFY(!after.contains(dayName(kDay1.addDays(d).date())));
        }
    }

    void damagedCopyNeverReplacesGoodOnes_data()
    {
        QTest::addColumn<bool>("pageSpoiled");
        QTest::newRow("a page that does not decrypt") << true;
        QTest::newRow("an index out of step with its table") << false;
    }

    void damagedCopyNeverReplacesGoodOnes()
    {
        QFETCH(bool, pageSpoiled);
        TestBank bank;
        for (int d = 0; d < 2; ++d) {
            Clock::setFixed(kDay1.addDays(d));
            QCOMPARE(take(bank).status, BackupResult::Status::Taken);
        }
        const QStringList good = namesIn(folderOf(bank));
        QCOMPARE(good.size(), 2);
        if (pageSpoiled)
            spoil(bank.bankPath(), QFileInfo(bank.bankPath()).size() / 2);
        else
            unsettleIndex(bank.bankPath());
        const QByteArray damaged = fileHash(bank.bankPath());

        // Even when the rotation would drop the oldest copy, nothing goes before a new copy has passed its check.
        BackupPolicy keepOne;
        keepOne.dailyKept = 1;
        Clock::setFixed(kDay1.addDays(2));
        const BackupResult r = take(bank, BackupKind::Daily, keepOne);
        QCOMPARE(r.status, BackupResult::Status::Failed);
        QVERIFY(!r.reason.isEmpty());
        QVERIFY(r.bankDamaged); // the copy is the bank's bytes
        QVERIFY(r.removed.isEmpty());
        QCOMPARE(namesIn(folderOf(bank)), good); // no new copy, no half copy, every old one kept
        QCOMPARE(fileHash(bank.bankPath()), damaged);
        QCOMPARE(newestGoodBackup(bank.appPath()), folderOf(bank) + QLatin1Char('/') + good.last());
    }

    void newestGoodBackupPassesOverADamagedCopy()
    {
        TestBank bank;
        QVERIFY(newestGoodBackup(bank.appPath()).isEmpty());
        QStringList paths;
        for (int d = 0; d < 3; ++d) {
            Clock::setFixed(kDay1.addDays(d));
            paths << take(bank).path;
        }
        spoil(paths.last(), QFileInfo(paths.last()).size() / 2);
        QCOMPARE(newestGoodBackup(bank.appPath()), paths.at(1));
    }

    void damagedBankNamesItsBackupAndRestoreBringsItBack()
    {
        TestBank bank;
        const QString backup = take(bank).path;
        const QByteArray backupHash = fileHash(backup);
        bank.openDirect()->exec(QStringLiteral("UPDATE tab_answ SET a14='after the copy' WHERE a1='Q1'"));
        // The first page no longer decrypts: the program cannot open the bank.
        spoil(bank.bankPath(), 200);
        {
            TDM1 dm(bank.appPath());
            QVERIFY(!dm.DbConnected);
            QCOMPARE(app::BackupHint(dm), QStringLiteral("\n最近的备份：ZOLQEB730618-2026-12-13.db"));
        }
        writeBytes(bank.bankPath() + QStringLiteral("-wal"), "left by a killed run");
        writeBytes(bank.bankPath() + QStringLiteral("-shm"), "index of that log");
        const QByteArray damaged = fileHash(bank.bankPath());

        Clock::setFixed(kDay1.addSecs(600));
        const RestoreResult r = restoreBackup(backup, bank.bankPath(), TestBank::key());
        QCOMPARE(r.status, RestoreResult::Status::Restored);
        ++m_restored;
        const QString aside = bank.appPath() + QStringLiteral("data/ZOLQEB730618-aside-2026-12-13-091000.db");
        QCOMPARE(r.setAside, aside);
        QCOMPARE(fileHash(aside), damaged); // set aside as it was, with its journal files
        QCOMPARE(fileBytes(aside + QStringLiteral("-wal")), QByteArray("left by a killed run"));
        QCOMPARE(fileBytes(aside + QStringLiteral("-shm")), QByteArray("index of that log"));
        QVERIFY(!QFile::exists(bank.bankPath() + QStringLiteral("-wal")));
        QCOMPARE(fileHash(backup), backupHash); // copied, not moved
        QVERIFY(!QFile::exists(bank.bankPath() + QStringLiteral(".restoring")));

        TDM1 dm(bank.appPath());
        QVERIFY(dm.DbConnected);
        QCOMPARE(dm.ADOCn1.scalar(QStringLiteral("SELECT count(*) FROM tab_answ")).toInt(), 4);
        QVERIFY(dm.ADOCn1.scalar(QStringLiteral("SELECT a14 FROM tab_answ WHERE a1='Q1'")).isNull());
        QCOMPARE(app::BackupHint(dm), QString());
    }

    void restoreIsRefusedWhileTheBankIsOpen_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::newRow("open") << false;
        QTest::newRow("holding a write lock") << true;
    }

    void restoreIsRefusedWhileTheBankIsOpen()
    {
        QFETCH(bool, writing);
        TestBank bank;
        const QString backup = take(bank).path;
        const QStringList dataBefore = banksIn(bank.appPath() + QStringLiteral("data"));
        auto program = bank.openDirect();
        std::unique_ptr<Transaction> tx;
        if (writing) {
            tx = std::make_unique<Transaction>(*program);
            program->exec(QStringLiteral("UPDATE tab_answ SET a14='pending' WHERE a1='Q1'"));
        }

        QVERIFY(bankInUse(bank.bankPath()));
        const RestoreResult r = restoreBackup(backup, bank.bankPath(), TestBank::key());
        QCOMPARE(r.status, RestoreResult::Status::InUse);
        // The tool is another process: the lock is seen there too. It finds the bank from the backup's name.
        QProcess tool;
        tool.start(toolPath(), {QStringLiteral("restore"), backup});
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), 1);
        QVERIFY(tool.readAllStandardError().contains("not restored"));

        if (tx) {
            tx->commit();
            QCOMPARE(program->scalar(QStringLiteral("SELECT a14 FROM tab_answ WHERE a1='Q1'")).toString(),
                     QStringLiteral("pending"));
        }
        tx.reset();
        program.reset();
        // Nothing was moved or added beside the bank (the bank itself changes with the program's own run).
        QCOMPARE(banksIn(bank.appPath() + QStringLiteral("data")), dataBefore);

        // Closed, the same command goes through.
        QVERIFY(!bankInUse(bank.bankPath()));
        tool.start(toolPath(), {QStringLiteral("restore"), backup});
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), 0);
        ++m_restored;
        QVERIFY(bank.scalar(QStringLiteral("SELECT a14 FROM tab_answ WHERE a1='Q1'")).isNull());
        QCOMPARE(QDir(bank.appPath() + QStringLiteral("data")).entryList({QStringLiteral("*-aside-*")}).size(), 1);
    }

    void unsoundBackupIsNeverPutInPlace_data()
    {
        QTest::addColumn<QString>("flaw");
        QTest::newRow("another key") << QStringLiteral("key");
        QTest::newRow("a page that does not decrypt") << QStringLiteral("page");
        QTest::newRow("an index out of step") << QStringLiteral("index");
        QTest::newRow("empty file") << QStringLiteral("empty");
        QTest::newRow("not a bank") << QStringLiteral("foreign");
        QTest::newRow("missing") << QStringLiteral("missing");
    }

    void unsoundBackupIsNeverPutInPlace()
    {
        QFETCH(QString, flaw);
        TestBank bank;
        QString backup = take(bank).path;
        if (flaw == QLatin1String("key")) {
            Database db;
            backup = bank.appPath() + QStringLiteral("other-key.db");
            db.open(backup, "another-key", Database::OpenMode::Create);
            db.execScript(QStringLiteral("CREATE TABLE tab_answ (a1 TEXT)"));
        } else if (flaw == QLatin1String("page")) {
            spoil(backup, QFileInfo(backup).size() / 2);
        } else if (flaw == QLatin1String("index")) {
            // No copy of such a bank passes its check, so one is made by hand.
            backup = bank.appPath() + QStringLiteral("unsettled.db");
            QVERIFY(QFile::copy(bank.bankPath(), backup));
            unsettleIndex(backup);
        } else if (flaw == QLatin1String("empty")) {
            writeBytes(backup, QByteArray());
        } else if (flaw == QLatin1String("foreign")) {
            Database db;
            backup = bank.appPath() + QStringLiteral("foreign.db");
            db.open(backup, TestBank::key(), Database::OpenMode::Create);
            db.execScript(QStringLiteral("CREATE TABLE notes (t TEXT)"));
        } else {
            backup += QStringLiteral(".gone");
        }
        const QByteArray before = fileHash(bank.bankPath());
        const QStringList dataBefore = banksIn(bank.appPath() + QStringLiteral("data"));

        const RestoreResult r = restoreBackup(backup, bank.bankPath(), TestBank::key());
        QCOMPARE(r.status, RestoreResult::Status::BadBackup);
        QVERIFY(!r.reason.isEmpty());
        QCOMPARE(fileHash(bank.bankPath()), before);
        QCOMPARE(banksIn(bank.appPath() + QStringLiteral("data")), dataBefore);
        QVERIFY(r.setAside.isEmpty());
    }

    void rebuildingABankKeepsTheOldOne_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("sound: copied first") << false;
        QTest::newRow("damaged: set aside whole") << true;
    }

    void rebuildingABankKeepsTheOldOne()
    {
        QFETCH(bool, damaged);
        TestBank bank;
        if (damaged)
            spoil(bank.bankPath(), 200);
        const QByteArray old = fileHash(bank.bankPath());
        QProcess tool;
        tool.start(toolPath(), {QStringLiteral("build"), QStringLiteral(EXAMDESK_SOURCE_DIR "/data/demo"),
                                bank.bankPath(), QStringLiteral("--force")});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        QVERIFY(bank.scalar(QStringLiteral("SELECT count(*) FROM tab_answ")).toInt() > 4); // the new bank

        const QStringList copies = QDir(folderOf(bank)).entryList({QStringLiteral("ZOLQEB730618-replaced-*.db")});
        const QStringList aside =
            QDir(bank.appPath() + QStringLiteral("data")).entryList({QStringLiteral("ZOLQEB730618-aside-*.db")});
        if (damaged) {
            QVERIFY(copies.isEmpty());
            QCOMPARE(aside.size(), 1);
            QCOMPARE(fileHash(bank.appPath() + QStringLiteral("data/") + aside.first()), old);
        } else {
            QCOMPARE(copies.size(), 1);
            QVERIFY(aside.isEmpty());
            Database copy;
            copy.open(folderOf(bank) + QLatin1Char('/') + copies.first(), TestBank::key());
            QCOMPARE(copy.scalar(QStringLiteral("SELECT count(*) FROM tab_answ")).toInt(), 4); // the old bank
        }
    }

    void backupNamesLeadToTheirBank_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("bank");
        QTest::newRow("day") << QStringLiteral("/p/data/backup/ZOLQEB730618-2026-12-13.db")
                             << QStringLiteral("/p/data/ZOLQEB730618.db");
        QTest::newRow("upgrade") << QStringLiteral("/p/data/backup/ZOLQEB730618-upgrade-2026-12-13-143015.db")
                                 << QStringLiteral("/p/data/ZOLQEB730618.db");
        QTest::newRow("replaced, second that second")
            << QStringLiteral("/p/data/backup/my-bank-replaced-2026-12-13-143015-2.db")
            << QStringLiteral("/p/data/my-bank.db");
        QTest::newRow("no date") << QStringLiteral("/p/data/backup/notes.db") << QString();
        QTest::newRow("no such day") << QStringLiteral("/p/data/backup/ZOLQEB730618-2026-13-40.db") << QString();
        QTest::newRow("day copy with a time") << QStringLiteral("/p/b/ZOLQEB730618-2026-12-13-143015.db") << QString();
    }

    void backupNamesLeadToTheirBank()
    {
        QFETCH(QString, name);
        QFETCH(QString, bank);
        QCOMPARE(bankOfBackup(name), bank);
    }

    void programTakesTheDayCopyInTheBackground()
    {
        TestBank bank;
        QObject window;
        BackgroundBackup *runner = scheduleDailyBackup(&window, bank.appPath(), 0);
        QSignalSpy done(runner, &BackgroundBackup::finished);
        QVERIFY(done.wait(30000));
        QCOMPARE(done.first().first().value<BackupResult>().status, BackupResult::Status::Taken);
        QCOMPARE(namesIn(folderOf(bank)), QStringList{dayName(kDay1.date())});
    }
};

int main(int argc, char **argv)
{
    // The second process of copyIsOneStateWhileAnswersAreRecorded: --record-answers BANK STOPFILE
    if (argc == 4 && qstrcmp(argv[1], "--record-answers") == 0) {
        const QString stopFile = QString::fromLocal8Bit(argv[3]);
        QElapsedTimer clock;
        clock.start();
        const QString error = recordAnswers(QString::fromLocal8Bit(argv[2]),
                                            [&] { return QFileInfo::exists(stopFile) || clock.elapsed() > 120000; });
        std::fprintf(stderr, "%s", error.toLocal8Bit().constData());
        return error.isEmpty() ? 0 : 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestBackup tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_backup.moc"
