// The installed program: the install tree made into a temporary root and made read-only, run with a temporary
// home. The first start makes the candidate's bank in the home from the pristine one, an answer recorded there is
// still there after the next start, and the install tree is the same byte for byte; a portable copy keeps its
// bank beside the program. The desktop entry is checked by the desktop's own validator.
#include "bank/domain/TDM1.h"
#include "bank/engine/Database.h"
#include "bank/files/BankSettings.h"
#include "bank/files/DataFolder.h"
#include "common/FileModes.h"
#include "common/TestMain.h"
#include "practice/QuestionSet.h"
#include "study/AnswerRecording.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Every file below root with the hash of its bytes and its mode.
QMap<QString, QByteArray> treeOf(const QString &root)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QByteArray entry = QByteArray::number(fileMode(path), 8);
        QFile file(path);
        if (it.fileInfo().isFile() && file.open(QIODevice::ReadOnly))
            entry += ' ' + QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
        tree.insert(QDir(root).relativeFilePath(path), entry);
    }
    return tree;
}

// Takes write permission from every file and folder below root, or gives it back.
void setWritable(const QString &root, bool writable)
{
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList paths{root};
    while (it.hasNext())
        paths << it.next();
    for (const QString &path : paths) {
        const int mode = fileMode(path);
        setFileMode(path, writable ? mode | 0200 : mode & ~0222);
    }
}

struct Run
{
    int exitCode = -1;
    QString output;
};

// The program started as the launcher starts it, in `home`, until its menu is on the screen.
Run startProgram(const QString &program, const QString &home)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("EXAMDESK_REPORT_READY"), QString::number(QDateTime::currentMSecsSinceEpoch() * 1000000));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {});
    Run run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromLocal8Bit(process.readAll());
    return run;
}

// One answer recorded in a bank as practice records it; the question's id.
QString recordAnswer(const QString &dataFolder)
{
    bank::TDM1 dm(dataFolder);
    if (!dm.DbConnected)
        return QString();
    const bank::SqlText first{QStringLiteral("SELECT * FROM tab_answ WHERE a1=(SELECT min(a1) FROM tab_answ)"), {}};
    if (!practice::LoadQuestionSet(dm, first))
        return QString();
    const QString id = dm.Cn1Query_tm.text(QStringLiteral("a1"));
    study::RecordQuestionAnswer(dm, dm.Cn1Query_tm, QStringLiteral("A"));
    return id;
}

qint64 answersOf(const QString &dataFolder, const QString &id)
{
    bank::Database db;
    db.open(bank::bankPath(dataFolder), bank::bankKey(dataFolder));
    return db.scalar(QStringLiteral("SELECT count(*) FROM tab_hist WHERE a1=?"), {id}).toLongLong();
}

} // namespace

class TestInstall : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root; // the install tree: m_root/usr/bin/examdesk ...

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.filePath(QStringLiteral("root"));
        QProcess install;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DESTDIR"), m_root);
        install.setProcessEnvironment(env);
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(EXAMDESK_CMAKE), {QStringLiteral("--install"), QStringLiteral(EXAMDESK_BINARY_DIR),
                                                       QStringLiteral("--prefix"), QStringLiteral("/usr")});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAll().constData());
    }

    void cleanupTestCase() { setWritable(m_root, true); }

    void theInstalledProgramKeepsTheCandidatesDataInTheirHome()
    {
        const QString program = m_root + QStringLiteral("/usr/bin/examdesk");
        QVERIFY(QFileInfo(program).isExecutable());
        QVERIFY(QFileInfo::exists(m_root + QStringLiteral("/usr/share/examdesk/data/ZOLQEB730618.db")));
        setWritable(m_root, false);
        const QMap<QString, QByteArray> installed = treeOf(m_root);

        const QString home = m_dir.filePath(QStringLiteral("home"));
        QDir().mkpath(home);
        const QString data = home + QStringLiteral("/.local/share/examdesk/");
        Run run = startProgram(program, home);
        QVERIFY2(run.exitCode == 0 && run.output.contains(QStringLiteral("ready_ms=")), qPrintable(run.output));
        QCOMPARE(fileMode(bank::bankPath(data)), 0600);
        QCOMPARE(fileMode(data + QLatin1String(bank::kSettingsFile)), 0600);
        QCOMPARE(fileMode(data + QStringLiteral("data")), 0700);

        const QString id = recordAnswer(data);
        QVERIFY(!id.isEmpty());
        QCOMPARE(answersOf(data, id), 1);

        run = startProgram(program, home);
        QVERIFY2(run.exitCode == 0 && run.output.contains(QStringLiteral("ready_ms=")), qPrintable(run.output));
        QCOMPARE(answersOf(data, id), 1); // the same bank, not a fresh copy
        QFile log(data + QStringLiteral("examdesk.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(log.readAll()).count(QStringLiteral("the candidate's bank was made")), 1);

        // The bank tool checks the same bank when none is named.
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        tool.setProcessEnvironment(env);
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(m_root + QStringLiteral("/usr/bin/examdesk-bank"), {QStringLiteral("check")});
        QVERIFY(tool.waitForFinished(60000));
        const QString said = QString::fromLocal8Bit(tool.readAll());
        QVERIFY2(tool.exitCode() == 0 && said.contains(bank::bankPath(data) + QStringLiteral(": ok")),
                 qPrintable(said));

        QCOMPARE(treeOf(m_root), installed);
    }

    void aPortableCopyKeepsItsBankBesideTheProgram()
    {
        // The installed program folder with the program in it, writable: a copy on a stick.
        const QString portable = m_dir.filePath(QStringLiteral("portable"));
        QProcess copy;
        copy.start(QStringLiteral("cp"),
                   {QStringLiteral("-r"), m_root + QStringLiteral("/usr/share/examdesk"), portable});
        QVERIFY(copy.waitForFinished() && copy.exitCode() == 0);
        QVERIFY(QFile::copy(m_root + QStringLiteral("/usr/bin/examdesk"), portable + QStringLiteral("/examdesk")));
        setWritable(portable, true);
        setFileMode(portable + QStringLiteral("/examdesk"), 0755);

        const QString home = m_dir.filePath(QStringLiteral("home2"));
        QDir().mkpath(home);
        const Run run = startProgram(portable + QStringLiteral("/examdesk"), home);
        QVERIFY2(run.exitCode == 0 && run.output.contains(QStringLiteral("ready_ms=")), qPrintable(run.output));
        QVERIFY(!QFileInfo::exists(home + QStringLiteral("/.local/share/examdesk/data")));
        // The bank beside the program was opened: its history table was made there.
        bank::Database db;
        db.open(portable + QStringLiteral("/data/ZOLQEB730618.db"), bank::bankKey(portable + QLatin1Char('/')));
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='tab_hist'")).toInt(), 1);
    }

    void theDesktopEntryIsValid()
    {
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        QVERIFY2(!validator.isEmpty(), "desktop-file-validate (desktop-file-utils) is not installed");
        QProcess validate;
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(validator, {m_root + QStringLiteral("/usr/share/applications/examdesk.desktop")});
        QVERIFY(validate.waitForFinished());
        const QByteArray said = validate.readAll();
        QVERIFY2(validate.exitCode() == 0 && said.isEmpty(), said.constData());
        // The icon it names is installed in the sizes the icon theme looks for.
        for (const int side : {16, 22, 24, 32, 48, 64, 128, 256})
            QVERIFY(QFileInfo::exists(m_root +
                                      QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/examdesk.png").arg(side)));
    }
};

EXAMDESK_TEST_MAIN(TestInstall)
#include "tst_install.moc"
