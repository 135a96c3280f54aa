// Faults at the worst moments: a kill at every write of emptying and restarting the journal, a full disk at every
// write, a reader holding a snapshot while the journal is emptied, and other programs of the engine opening and
// closing the bank while the program has it open. Each child process below works on the bank through the real
// connection with the engine's writes counted (FaultVfs), so a fault lands on one chosen write, every run alike.
#include "BankFileFixtures.h"
#include "FaultVfs.h"

#include "bank/domain/Schema.h"
#include "bank/domain/TDM1.h"
#include "bank/files/Backup.h"
#include "bank/files/BankSettings.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextStream>

#include <csignal>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace bank;
using namespace bankfiles;

namespace {

constexpr int kBefore = 12; // answers in the journal before it is emptied
constexpr int kAfter = 3;   // answers after, into the journal started afresh

struct Figures
{
    int faults = 0;
    int refused = 0;
    int setAside = 0;
    int lost = 0;
};
Figures g_figures;

void ack(int n)
{
    std::printf("%d\n", n);
    std::fflush(stdout);
}

// Child: answers into the journal, then empties it (the fault is armed from here on), then answers on.
int faultChild(const QString &bank, faultvfs::Action action, faultvfs::Target target, int at, bool reader)
{
    faultvfs::install();
    Database db;
    db.open(bank, TestBank::key());
    db.setJournalLimit(1000000);
    int n = 0;
    try {
        for (; n < kBefore; ++n) {
            answer(db, QStringLiteral("Q1"), n + 1);
            ack(n + 1);
        }
        Database other;
        std::unique_ptr<Statement> snapshot;
        if (reader) {
            // A reader that starts just before the checkpoint and holds its snapshot through it.
            other.open(bank, TestBank::key(), Database::OpenMode::ReadOnly);
            db.setBeforeCheckpoint([&, started = false]() mutable {
                if (started)
                    return;
                started = true;
                other.execScript(QStringLiteral("BEGIN"));
                snapshot = std::make_unique<Statement>(other, QStringLiteral("SELECT a1 FROM tab_answ"));
                snapshot->step();
            });
        }
        faultvfs::arm(action, target, at);
        db.setJournalLimit(1); // the next commit empties the journal
        for (; n < kBefore + kAfter; ++n) {
            answer(db, QStringLiteral("Q1"), n + 1);
            ack(n + 1);
            db.setJournalLimit(1000000);
        }
        snapshot.reset();
        if (reader)
            other.execScript(QStringLiteral("COMMIT"));
        answer(db, QStringLiteral("Q1"), n + 1);
        ack(++n);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "stopped: %s\n", e.what());
    }
    std::printf("writes %d %d\n", faultvfs::bankWrites(), faultvfs::journalWrites());
    std::fflush(stdout);
    std::_Exit(0); // as a crash: nothing more is written, the journal stays
}

struct ChildRun
{
    int acknowledged = 0;
    int bankWrites = 0;
    int journalWrites = 0;
};

ChildRun runChild(const QString &bank, faultvfs::Action action, faultvfs::Target target, int at, bool reader = false)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--fault-child"), bank, QString::number(int(action)), QString::number(int(target)),
                 QString::number(at), reader ? QStringLiteral("reader") : QStringLiteral("alone")});
    child.waitForFinished(120000);
    ChildRun run;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("writes ")) {
            const QList<QByteArray> counts = line.mid(7).split(' ');
            run.bankWrites = counts.value(0).toInt();
            run.journalWrites = counts.value(1).toInt();
        } else if (!line.isEmpty()) {
            run.acknowledged = line.toInt();
        }
    }
    if (run.acknowledged < kBefore)
        qWarning().noquote() << "the child stopped early:" << child.readAllStandardError().trimmed();
    return run;
}

// Opens the bank as the program does and checks that it holds every acknowledged answer, whole.
void expectKept(const QString &appPath, const ChildRun &run, const QString &what)
{
    ++g_figures.faults;
    {
        // The bank tool's check reads it first, as it is, and changes nothing but the journal's index.
        const QString bank = appPath + QLatin1String(kBankFile);
        const auto withoutIndex = [&] {
            QStringList sums = Files::of(bank).checksums();
            sums.removeIf([](const QString &sum) { return sum.startsWith(QStringLiteral("-shm=")); });
            return sums;
        };
        const QStringList before = withoutIndex();
        Database reader;
        try {
            reader.open(bank, TestBank::key(), Database::OpenMode::ReadOnly);
        } catch (const std::exception &e) {
            ++g_figures.refused;
            QFAIL(qPrintable(what + QStringLiteral(": the check refused it: ") + QString::fromLocal8Bit(e.what())));
        }
        QVERIFY2(reader.foreignJournal().isEmpty(), qPrintable(what));
        QVERIFY(reader.scalar(QStringLiteral("SELECT e3 FROM tab_answ WHERE a1='Q1'")).toInt() >= run.acknowledged);
        QCOMPARE(integrityOf(reader), QStringLiteral("ok"));
        reader.close();
        QCOMPARE(withoutIndex(), before);
    }
    TDM1 dm(appPath);
    if (!dm.DbConnected) {
        ++g_figures.refused;
        QFAIL(qPrintable(what + QStringLiteral(": refused: ") + dm.ConnectError));
    }
    if (!dm.ForeignJournal.isEmpty())
        ++g_figures.setAside;
    const int kept = dm.ADOCn1.scalar(QStringLiteral("SELECT e3 FROM tab_answ WHERE a1='Q1'")).toInt();
    if (kept < run.acknowledged)
        ++g_figures.lost;
    QVERIFY2(dm.ForeignJournal.isEmpty(), qPrintable(what + QStringLiteral(": set aside")));
    QVERIFY2(kept >= run.acknowledged,
             qPrintable(what + QStringLiteral(": %1 of %2 answers").arg(kept).arg(run.acknowledged)));
    QCOMPARE(integrityOf(dm.ADOCn1), QStringLiteral("ok"));
    QCOMPARE(dm.ADOCn1.scalar(QStringLiteral("SELECT count(*) FROM tab_cj WHERE A1 LIKE 'Q1%'")).toInt(), kept);
}

// Child: the program with the bank open all day: a backup and the quick check run, then it waits for a word to
// record one answer, and then for its end.
int holdOpenChild(const QString &appPath)
{
    TDM1 dm(appPath);
    if (!dm.DbConnected)
        return 2;
    const BackupResult backup = takeBackup(dm.ADOCn1.path(), TestBank::key(), BackupKind::Daily);
    QSignalSpy checked(&dm, &TDM1::QuickCheckDone);
    dm.StartQuickCheck();
    if (!checked.wait(60000) || backup.status != BackupResult::Status::Taken)
        return 3;
    ack(1);
    QTextStream in(stdin);
    in.readLine();
    answer(dm.ADOCn1, QStringLiteral("Q2"), 42);
    ack(2);
    in.readLine(); // until killed
    return 0;
}

// Child: another program of the engine (a database browser, the engine's shell) opens the bank, reads and closes.
int engineClientChild(const QString &bank)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(bank).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 2;
    const QByteArray key = TestBank::key();
    sqlite3_key(db, key.constData(), int(key.size()));
    const int rc = sqlite3_exec(db, "SELECT count(*) FROM tab_answ", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_OK ? 0 : 3;
}

// True when /proc/locks shows a lock of the process on the file (the engine's lock on the bank).
bool holdsLock(qint64 pid, const QString &file)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(file).constData(), &info) != 0)
        return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QString inode = QStringLiteral(":%1 ").arg(info.st_ino);
    for (const QString &line : QString::fromLatin1(locks.readAll()).split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral(" POSIX ")) && line.contains(inode) &&
            line.contains(QStringLiteral(" %1 ").arg(pid)))
            return true;
    return false;
}

} // namespace

class TestBankFaults : public QObject
{
    Q_OBJECT

private slots:
    // A kill before any one write of emptying the journal into the bank, or of starting the journal afresh,
    // leaves a bank that opens with every acknowledged answer and no journal set aside.
    void killAtEveryWrite_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("reader");
        QTest::newRow("bank file") << int(faultvfs::Target::Bank) << false;
        QTest::newRow("journal") << int(faultvfs::Target::Journal) << false;
        QTest::newRow("bank file, a reader in the way") << int(faultvfs::Target::Bank) << true;
        QTest::newRow("journal, a reader in the way") << int(faultvfs::Target::Journal) << true;
    }

    void killAtEveryWrite()
    {
        QFETCH(int, target);
        QFETCH(bool, reader);
        const auto where = faultvfs::Target(target);
        const int writes = countWrites(where, reader);
        QVERIFY(writes >= 3);
        for (int at = 1; at <= writes; ++at) {
            TestBank bank;
            const ChildRun run = runChild(bank.bankPath(), faultvfs::Action::Kill, where, at, reader);
            QVERIFY(run.acknowledged >= kBefore);
            expectKept(bank.appPath(), run, QStringLiteral("killed at write %1").arg(at));
        }
    }

    // A disk that fills at any write (and is freed before the next start) loses no acknowledged answer either.
    void fullDiskAtEveryWrite()
    {
        const int writes = countWrites(faultvfs::Target::Any, false);
        for (int at = 1; at <= writes; ++at) {
            TestBank bank;
            const ChildRun run = runChild(bank.bankPath(), faultvfs::Action::Full, faultvfs::Target::Any, at);
            QVERIFY(run.acknowledged >= kBefore);
            expectKept(bank.appPath(), run, QStringLiteral("disk full from write %1").arg(at));
        }
    }

    // A reader keeps the emptied journal from starting afresh; the answers written on into it are the bank's.
    void aReaderInTheWayOrphansNothing()
    {
        TestBank bank;
        const ChildRun run = runChild(bank.bankPath(), faultvfs::Action::Count, faultvfs::Target::Any, 0, true);
        QCOMPARE(run.acknowledged, kBefore + kAfter + 1);
        expectKept(bank.appPath(), run, QStringLiteral("reader"));
    }

    // The program holds the engine's lock on the bank all day, through its backup and its quick check: another
    // program of the engine that opens and closes the bank meanwhile leaves the journal alone, and what the
    // program commits afterwards is seen by others and survives a kill.
    void theBankStaysLockedWhileOthersComeAndGo()
    {
        TestBank bank;
        QProcess program;
        program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-open"), bank.appPath()});
        QVERIFY(program.waitForReadyRead(60000));
        QCOMPARE(program.readLine().trimmed(), QByteArray("1"));
        QVERIFY2(holdsLock(program.processId(), bank.bankPath()), "no lock of the program on the bank");

        QCOMPARE(QProcess::execute(QCoreApplication::applicationFilePath(),
                                   {QStringLiteral("--engine-client"), bank.bankPath()}),
                 0);
        QVERIFY(QFileInfo::exists(BankFiles::walPath(bank.bankPath())));
        QVERIFY(holdsLock(program.processId(), bank.bankPath()));

        program.write("go\n");
        QVERIFY(program.waitForReadyRead(60000));
        QCOMPARE(program.readLine().trimmed(), QByteArray("2"));
        QCOMPARE(bank.scalar(QStringLiteral("SELECT e3 FROM tab_answ WHERE a1='Q2'")).toInt(), 42);
        program.kill();
        program.waitForFinished();
        TDM1 dm(bank.appPath());
        QVERIFY(dm.DbConnected);
        QVERIFY(dm.ForeignJournal.isEmpty());
        QCOMPARE(dm.ADOCn1.scalar(QStringLiteral("SELECT e3 FROM tab_answ WHERE a1='Q2'")).toInt(), 42);
    }

    void cleanupTestCase()
    {
        qInfo().noquote() << QStringLiteral("faults injected: %1, banks refused: %2, journals set aside: %3, "
                                            "answers lost: %4")
                                 .arg(g_figures.faults)
                                 .arg(g_figures.refused)
                                 .arg(g_figures.setAside)
                                 .arg(g_figures.lost);
    }

private:
    // The writes a whole child run makes to the target once the fault would be armed.
    static int countWrites(faultvfs::Target target, bool reader)
    {
        TestBank bank;
        const ChildRun run = runChild(bank.bankPath(), faultvfs::Action::Count, target, 0, reader);
        switch (target) {
        case faultvfs::Target::Bank:
            return run.bankWrites;
        case faultvfs::Target::Journal:
            return run.journalWrites;
        case faultvfs::Target::Any:
            break;
        }
        return run.bankWrites + run.journalWrites;
    }
};

int main(int argc, char **argv)
{
    if (argc == 7 && qstrcmp(argv[1], "--fault-child") == 0)
        return faultChild(QString::fromLocal8Bit(argv[2]), faultvfs::Action(QByteArray(argv[3]).toInt()),
                          faultvfs::Target(QByteArray(argv[4]).toInt()), QByteArray(argv[5]).toInt(),
                          qstrcmp(argv[6], "reader") == 0);
    if (argc == 3 && qstrcmp(argv[1], "--engine-client") == 0)
        return engineClientChild(QString::fromLocal8Bit(argv[2]));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--hold-open") == 0)
        return holdOpenChild(QString::fromLocal8Bit(argv[2]));
    TestBankFaults tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_bankfaults.moc"
