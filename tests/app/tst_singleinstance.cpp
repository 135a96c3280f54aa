#include "platform/shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <cstring>

using shell::SingleInstance;

// The test runs itself as the other copies:
//   --probe NAME LOCK       exits 0 when it would run, 3 when a copy answered, 4 when the bank is held
//   --listen NAME LOCK      becomes the running copy ("listening") until it is killed
//   --race NAME LOCK GO     says "ready", waits until the file GO exists, then acts as --listen
// LOCK "-" means no lock file.
static int exitCodeOf(SingleInstance::Claim claim)
{
    switch (claim) {
    case SingleInstance::Claim::Alone:
        return 0;
    case SingleInstance::Claim::AnotherAnswered:
        return 3;
    case SingleInstance::Claim::BankInUse:
        break;
    }
    return 4;
}

static int childMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString lock = QString::fromLocal8Bit(argv[3]);
    SingleInstance instance(QString::fromLocal8Bit(argv[2]), lock == QLatin1String("-") ? QString() : lock);
    if (mode == QLatin1String("--race")) {
        std::printf("ready\n");
        std::fflush(stdout);
        const QString go = QString::fromLocal8Bit(argv[4]);
        while (!QFile::exists(go))
            QThread::usleep(200);
    }
    const SingleInstance::Claim claim = instance.claim();
    if (mode == QLatin1String("--probe") || claim != SingleInstance::Claim::Alone)
        return exitCodeOf(claim);
    std::printf("listening\n");
    std::fflush(stdout);
    return app.exec();
}

class TestSingleInstance : public QObject
{
    Q_OBJECT

    QString m_name;
    QTemporaryDir m_dir;
    QString m_lock;

    // Runs a probe while this process keeps serving its own socket.
    int probe(const QString &name, const QString &lock)
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--probe"), name, lock});
        if (!child.waitForStarted(10000))
            return -1;
        if (!QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 15000))
            return -1;
        return child.exitCode();
    }
    int probe() { return probe(m_name, m_lock); }

    void startListening(QProcess &child, const QString &name, const QString &lock)
    {
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--listen"), name, lock});
        QVERIFY(child.waitForReadyRead(10000));
        QCOMPARE(child.readAll().trimmed(), QByteArray("listening"));
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_name = QStringLiteral("examdesk-test-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        m_lock = m_dir.filePath(m_name + QStringLiteral(".lock"));
    }

    void aSecondCopyAsksTheFirstToComeForwardAndEnds()
    {
        SingleInstance first(m_name, m_lock);
        QCOMPARE(first.claim(), SingleInstance::Claim::Alone);
        QSignalSpy forward(&first, &SingleInstance::activationRequested);
        QCOMPARE(probe(), 3);
        QTRY_COMPARE(forward.size(), 1);
    }

    void aKilledCopyDoesNotBlockTheNextStart_data()
    {
        QTest::addColumn<bool>("withLock");
        QTest::newRow("lock file beside the bank") << true;
        QTest::newRow("socket alone (a read-only data folder)") << false;
    }

    void aKilledCopyDoesNotBlockTheNextStart()
    {
        QFETCH(bool, withLock);
        const QString lock = withLock ? m_lock : QStringLiteral("-");
        QProcess killed;
        startListening(killed, m_name, lock);
        QCOMPARE(probe(m_name, lock), 3); // it really is running
        killed.kill();                    // no chance to remove its socket file or to unlock
        killed.waitForFinished(5000);
        QCOMPARE(probe(m_name, lock), 0);
        SingleInstance next(m_name, withLock ? m_lock : QString());
        QCOMPARE(next.claim(), SingleInstance::Claim::Alone);
        QCOMPARE(probe(m_name, lock), 3);
    }

    // Two copies started at the same moment, again and again, each round after the last winner was killed (so its
    // socket file is left behind for the next two to race over): exactly one runs, the other ends.
    void twoCopiesStartedTogetherGiveOneRunningCopy()
    {
        const QString go = m_dir.filePath(QStringLiteral("go"));
        for (int round = 0; round < 16; ++round) {
            QFile::remove(go);
            QProcess copies[2];
            for (QProcess &copy : copies) {
                copy.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--race"), m_name, m_lock, go});
                QVERIFY(copy.waitForReadyRead(10000));
                QCOMPARE(copy.readLine().trimmed(), QByteArray("ready"));
            }
            QFile(go).open(QIODevice::WriteOnly);
            auto decided = [](QProcess &copy) {
                return copy.state() == QProcess::NotRunning || copy.canReadLine() || copy.waitForReadyRead(10);
            };
            QVERIFY(QTest::qWaitFor([&] { return decided(copies[0]) && decided(copies[1]); }, 15000));
            int running = 0;
            for (QProcess &copy : copies) {
                if (copy.state() != QProcess::NotRunning) {
                    QCOMPARE(copy.readLine().trimmed(), QByteArray("listening"));
                    ++running;
                } else {
                    QCOMPARE(copy.exitCode(), 3);
                }
            }
            QCOMPARE(running, 1);
            QCOMPARE(probe(), 3); // and that copy answers
            for (QProcess &copy : copies) {
                copy.kill();
                copy.waitForFinished(5000);
            }
        }
    }

    // Another user's copy cannot be asked to come forward (its socket carries its user's name), but it holds the
    // lock beside the bank: this copy must not open the bank too.
    void aCopyOfAnotherUserKeepsTheBank()
    {
        QProcess other;
        startListening(other, m_name + QStringLiteral("-other-user"), m_lock);
        SingleInstance mine(m_name, m_lock);
        QCOMPARE(mine.claim(), SingleInstance::Claim::BankInUse);
        other.kill();
        other.waitForFinished(5000);
        SingleInstance again(m_name, m_lock);
        QCOMPARE(again.claim(), SingleInstance::Claim::Alone);
    }

    void theNameFollowsTheBankFile()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("a/data"));
        QDir(m_dir.path()).mkpath(QStringLiteral("b/data"));
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("a")), m_dir.filePath(QStringLiteral("link"))));
        const QString bank = m_dir.filePath(QStringLiteral("a/data/bank.db"));
        const QString name = SingleInstance::nameFor(QStringLiteral("examdesk"), bank);
        QVERIFY(name.startsWith(QStringLiteral("examdesk-")));
        QCOMPARE(
            SingleInstance::nameFor(QStringLiteral("examdesk"), m_dir.filePath(QStringLiteral("b/../a/data/bank.db"))),
            name);
        QCOMPARE(
            SingleInstance::nameFor(QStringLiteral("examdesk"), m_dir.filePath(QStringLiteral("link/data/bank.db"))),
            name);
        QVERIFY(SingleInstance::nameFor(QStringLiteral("examdesk"), m_dir.filePath(QStringLiteral("b/data/bank.db"))) !=
                name);
    }
};

int main(int argc, char **argv)
{
    if (argc >= 4 && (std::strcmp(argv[1], "--probe") == 0 || std::strcmp(argv[1], "--listen") == 0 ||
                      (argc == 5 && std::strcmp(argv[1], "--race") == 0)))
        return childMain(argc, argv);
    QCoreApplication app(argc, argv);
    TestSingleInstance tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_singleinstance.moc"
