#include "platform/shell/SingleInstance.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <cstring>

using shell::SingleInstance;

// The test runs itself as the other copy: "--probe NAME" exits 3 when a copy is running and 0 when it is alone;
// "--listen NAME" becomes the running copy until it is killed.
static int childMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SingleInstance instance(QString::fromLocal8Bit(argv[2]));
    const bool other = instance.anotherIsRunning();
    if (std::strcmp(argv[1], "--probe") == 0)
        return other ? 3 : 0;
    std::printf("listening\n");
    std::fflush(stdout);
    return app.exec();
}

class TestSingleInstance : public QObject
{
    Q_OBJECT

    QString m_name;

    int probe()
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--probe"), m_name});
        child.waitForFinished(10000);
        return child.exitCode();
    }

private slots:
    void init() { m_name = QStringLiteral("examdesk-test-") + QUuid::createUuid().toString(QUuid::Id128).left(8); }

    void aSecondCopyAsksTheFirstToComeForwardAndEnds()
    {
        SingleInstance first(m_name);
        QVERIFY(!first.anotherIsRunning());
        QSignalSpy forward(&first, &SingleInstance::activationRequested);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--probe"), m_name});
        QTRY_VERIFY_WITH_TIMEOUT(child.state() == QProcess::NotRunning, 10000);
        QCOMPARE(child.exitCode(), 3);
        QTRY_COMPARE(forward.size(), 1);
    }

    void aKilledCopyDoesNotBlockTheNextStart()
    {
        QProcess killed;
        killed.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--listen"), m_name});
        QVERIFY(killed.waitForReadyRead(10000));
        QCOMPARE(probe(), 3); // it really is running
        killed.kill();        // no chance to clean up its socket
        killed.waitForFinished(5000);
        QCOMPARE(probe(), 0);
        SingleInstance next(m_name);
        QVERIFY(!next.anotherIsRunning());
        QCOMPARE(probe(), 3);
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && (std::strcmp(argv[1], "--probe") == 0 || std::strcmp(argv[1], "--listen") == 0))
        return childMain(argc, argv);
    QCoreApplication app(argc, argv);
    TestSingleInstance tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_singleinstance.moc"
