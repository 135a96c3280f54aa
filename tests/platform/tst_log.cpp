/*
 * Checks that installing shell::Log sends the process's Qt messages to examdesk.log in a given
 * folder, creating that folder if needed. Installing again appends to the same file, and uninstall
 * stops the writing. With a byte cap, the file rotates into a single ".1" companion. Each test
 * installs into a fresh temporary folder and cleanup uninstalls after every test. Each test then
 * reads the file back by lines and checks the stamp, level letter, text, rotation and file
 * permissions.
 */
#include "platform/shell/Log.h"

#include "common/FileModes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestLog : public QObject
{
    Q_OBJECT

    static QStringList lines(const QString &path)
    {
        // An unreadable or missing log gives an empty list, so the size and content checks fail
        // instead of the test crashing.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // SkipEmptyParts drops the empty piece after the final newline, so a file of three lines
        // gives exactly three entries.
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private slots:
    // Runs after every test function, including a failed one, so no handler stays attached to a
    // temporary folder that is about to be deleted.
    void cleanup() { shell::Log::uninstall(); }

    void linesAreTimestampedAndAppendedAcrossRuns()
    {
        QTemporaryDir dir;
        // Two levels that do not exist yet, so install has to create both directories itself.
        const QString folder = dir.filePath(QStringLiteral("share/examdesk")); // made on first use
        shell::Log::install(folder);
        QCOMPARE(shell::Log::filePath(), folder + QStringLiteral("/examdesk.log"));
        // Five messages go out below but only three may land: qDebug is left out, and the message
        // sent between uninstall and the second install is not written.
        qWarning("Paper %s was not removed: %s", "tab_exam3", "database is locked");
        qDebug("not for the log");
        qCritical("two\nlines");
        shell::Log::uninstall();
        qWarning("after uninstall");
        // The second install must append to the existing file; starting it afresh would leave one
        // line instead of three.
        shell::Log::install(folder);
        qInfo("the next run");

        const QStringList got = lines(folder + QStringLiteral("/examdesk.log"));
        QCOMPARE(got.size(), 3);
        // Date, time to the millisecond, then one level letter: I, W or E.
        const QRegularExpression stamp(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} [IWE] )"));
        for (const QString &line : got)
            QVERIFY2(stamp.match(line).hasMatch(), qPrintable(line));
        QVERIFY(got.at(0).endsWith(QStringLiteral(" W Paper tab_exam3 was not removed: database is locked")));
        // The embedded newline is written as " | ", keeping the message on one line.
        QVERIFY(got.at(1).endsWith(QStringLiteral(" E two | lines")));
        QVERIFY(got.at(2).endsWith(QStringLiteral(" I the next run")));
    }

    void theFileIsCappedAndTheOlderPartKept()
    {
        QTemporaryDir dir;
        const qint64 cap = 4096;
        shell::Log::install(dir.path(), cap);
        const QByteArray filler(100, 'x');
        // A hundred lines of over a hundred bytes each pass 4096 bytes several times, so the file
        // rotates more than once; only two files may remain afterwards.
        for (int i = 0; i < 100; ++i)
            qWarning("%03d %s", i, filler.constData());
        const QString path = dir.filePath(QStringLiteral("examdesk.log"));
        QVERIFY(QFileInfo(path).size() <= cap);
        QVERIFY(QFileInfo(path + QStringLiteral(".1")).size() <= cap);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
        // The newest line is in the current file, the lines just before it in the older one.
        const QStringList current = lines(path);
        QVERIFY(current.last().contains(QStringLiteral(" W 099 ")));
        const QStringList older = lines(path + QStringLiteral(".1"));
        QVERIFY(!older.isEmpty());
        // Split on spaces, the fields are date, time, level letter and the three-digit counter. If
        // the current file starts at 071, the older file must end at 070.
        const int firstCurrent = current.first().section(QLatin1Char(' '), 3, 3).toInt();
        QVERIFY(older.last().contains(QStringLiteral(" W %1 ").arg(firstCurrent - 1, 3, 10, QLatin1Char('0'))));
    }

    // The log names the candidate's files and what went wrong with them: only its user may read it, also once it
    // has been capped, and a log that others could read is tightened by the next run.
    void theLogIsTheUsersAlone_data()
    {
        QTest::addColumn<int>("umask");
        // Umask 0 would leave new files readable by everyone, and 0277 would even take write
        // access from the owner. Both must end in the same modes below.
        QTest::newRow("lax umask") << 0;
        QTest::newRow("strict umask") << 0277;
    }

    void theLogIsTheUsersAlone()
    {
        QFETCH(int, umask);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("share/examdesk"));
        const QString log = folder + QStringLiteral("/examdesk.log");
        {
            const UmaskGuard guard(umask);
            // Twenty lines of over a hundred bytes under a 1024-byte cap force a rotation, so the
            // ".1" file exists to be checked.
            shell::Log::install(folder, 1024);
            for (int i = 0; i < 20; ++i)
                qWarning("%02d %s", i, QByteArray(100, 'x').constData());
        }
        // The parent directory created on the way must also be closed to others, not just the log
        // folder.
        QCOMPARE(fileMode(dir.filePath(QStringLiteral("share"))), 0700);
        QCOMPARE(fileMode(folder), 0700);
        QCOMPARE(fileMode(log), 0600);
        QCOMPARE(fileMode(log + QStringLiteral(".1")), 0600);

        shell::Log::uninstall();
        // Loosen both files by hand, then check that a fresh install sets them back to 0600.
        setFileMode(log, 0644);
        setFileMode(log + QStringLiteral(".1"), 0604);
        shell::Log::install(folder, 1024);
        QCOMPARE(fileMode(log), 0600);
        QCOMPARE(fileMode(log + QStringLiteral(".1")), 0600);
    }
};

QTEST_GUILESS_MAIN(TestLog)
#include "tst_log.moc"
