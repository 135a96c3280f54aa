#include "app/CommandLine.h"
#include "app/Startup.h"
#include "common/FileModes.h"
#include "common/TestMain.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

using namespace app;

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    // The practice timer's interval is the type's answer time in minutes x 600 ms, truncated. Times arrive as
    // binary fractions, and for some of them the product falls just under the whole number it stands for
    // (0.41 x 600 is 245.99999999999997): those must not lose a millisecond, while a true fraction is still cut.
    void answerTicks_data()
    {
        QTest::addColumn<double>("minutes");
        QTest::addColumn<int>("ticks");
        QTest::newRow("default minute") << 1.0 << 600;
        QTest::newRow("shortest setting") << 0.1 << 60;
        QTest::newRow("longest setting") << 30.0 << 18000;
        QTest::newRow("0.41 falls just under 246") << 0.41 << 246;
        QTest::newRow("1.13 falls just under 678") << 1.13 << 678;
        QTest::newRow("0.7 x 3 computed") << 0.7 * 3 << 1260;
        QTest::newRow("a true fraction is cut") << 0.4166 << 249;
        QTest::newRow("nothing") << 0.0 << 0;
    }

    void answerTicks()
    {
        QFETCH(double, minutes);
        QFETCH(int, ticks);
        QCOMPARE(AnswerTickOf(minutes), ticks);
    }

    // The key setting and every backup that the group or others could read are the candidate's alone after a start,
    // and one log line names what was tightened, without a word of what the files hold.
    void filesOthersCouldReadAreTightenedAtStart()
    {
        QTemporaryDir dir;
        const QString app = dir.path() + QLatin1Char('/');
        QVERIFY(QDir(app).mkpath(QStringLiteral("data/backup")));
        const QMap<QString, int> modes = {
            {QStringLiteral("data/bank.ini"), 0644},
            {QStringLiteral("data/backup/ZOLQEB730618-2026-12-12.db"), 0600},
            {QStringLiteral("data/backup/ZOLQEB730618-2026-12-13.db"), 0640},
            {QStringLiteral("data/backup/ZOLQEB730618-2026-12-14.db.77-1.partial"), 0666},
            {QStringLiteral("data/backup/ZOLQEB730618-2026-12-14.db.77-1.partial-wal"), 0604}};
        for (auto file = modes.begin(); file != modes.end(); ++file) {
            QFile f(app + file.key());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[General]\npassword=secret-key-7\n");
            f.close();
            setFileMode(f.fileName(), file.value());
        }

        static QStringList logged;
        logged.clear();
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) { logged << text; });
        const QStringList first = MakeFilesPrivate(app);
        const QStringList second = MakeFilesPrivate(app);
        qInstallMessageHandler(previous);

        QCOMPARE(first, QStringList({"data/bank.ini", "data/backup/ZOLQEB730618-2026-12-13.db",
                                     "data/backup/ZOLQEB730618-2026-12-14.db.77-1.partial",
                                     "data/backup/ZOLQEB730618-2026-12-14.db.77-1.partial-wal"}));
        QVERIFY(second.isEmpty());
        for (auto file = modes.begin(); file != modes.end(); ++file)
            QCOMPARE(fileMode(app + file.key()), 0600);
        QCOMPARE(logged.size(), 1);
        for (const QString &name : first)
            QVERIFY2(logged.first().contains(name), qPrintable(logged.first()));
        QVERIFY(!logged.first().contains(QStringLiteral("secret-key-7")));
    }

    // Only our two options and the toolkit's single-dash ones; anything else is an error with the usage.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("says");
        using A = CommandLine::Action;
        QTest::newRow("nothing") << QStringList() << int(A::Run) << QString();
        QTest::newRow("toolkit options") << QStringList({"-platform", "offscreen", "-reverse"}) << int(A::Run)
                                         << QString();
        QTest::newRow("--version") << QStringList({"--version"}) << int(A::Version) << "examdesk) " EXAMDESK_VERSION;
        QTest::newRow("-h after a toolkit option")
            << QStringList({"-style", "Fusion", "-h"}) << int(A::Help) << "用法：examdesk";
        QTest::newRow("unknown") << QStringList({"--bank=/tmp/x"}) << int(A::Error) << "未知的选项“--bank=/tmp/x”";
        QTest::newRow("a file") << QStringList({"paper.odt"}) << int(A::Error) << "多余的参数“paper.odt”";
        QTest::newRow("value missing") << QStringList({"-platform"}) << int(A::Error) << "缺少取值";
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, says);
        const CommandLine command = ParseCommandLine(arguments);
        QCOMPARE(int(command.action), action);
        QVERIFY2(command.text.contains(says), qPrintable(command.text));
        if (command.action == CommandLine::Action::Error)
            QVERIFY(command.text.contains(QStringLiteral("用法：")));
    }

    // The program answers on a terminal without any display, and opens no bank for it.
    void versionWithoutADisplay()
    {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(EXAMDESK_PROGRAM), {QStringLiteral("--version")});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(QString::fromUtf8(program.readAllStandardOutput()).contains(QStringLiteral(EXAMDESK_VERSION)));
        program.start(QStringLiteral(EXAMDESK_PROGRAM), {QStringLiteral("--no-such-option")});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 2);
        QVERIFY(QString::fromUtf8(program.readAllStandardError()).contains(QStringLiteral("用法：")));
    }
};

EXAMDESK_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
