// Where the candidate's data lives: beside a portable program, else in the user's folder, made there on the first
// start from the program's own bank without ever replacing a file.
#include "bank/files/Backup.h"
#include "bank/files/BankSettings.h"
#include "bank/files/DataFolder.h"
#include "common/FileModes.h"
#include "common/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using bank::Folders;

namespace {

// Parent folders are made first, so paths under folders that do not yet exist work. A failed open
// records the failure and returns from this helper only, so the calling test still runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives empty bytes for a file that cannot be opened, so a missing file fails a content comparison
// instead of stopping the test.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A program folder with its pictures and a bank and key setting of the given contents.
QString makeProgram(const QString &folder, const QByteArray &bankBytes = "pristine bank")
{
    // A pic folder is the mark that the program-folder search in
    // theProgramFolderIsFoundFromTheExecutable relies on.
    QDir().mkpath(folder + QStringLiteral("/pic"));
    writeFile(bank::bankPath(folder + QLatin1Char('/')), bankBytes);
    // The key setting holds password=k, which is why later checks expect readBankKey to return
    // "k".
    writeFile(folder + QStringLiteral("/") + QLatin1String(bank::kSettingsFile), "[General]\npassword=k\n");
    // Returned with a trailing slash, the form Folders paths are compared in.
    return folder + QLatin1Char('/');
}

} // namespace

class TestDataFolder : public QObject
{
    Q_OBJECT

private slots:
    // Each row places pic/ and the executable's folder below a temporary root. Portable: both in
    // app, so app is the program. Installed: bin is a sibling of share/examdesk, which is found
    // and flagged Installed. Build tree: pic sits one level below the executable's folder. Nothing
    // found: the executable's own folder is used, as a portable layout.
    void theProgramFolderIsFoundFromTheExecutable_data()
    {
        QTest::addColumn<QString>("pictures"); // where pic/ is, below the temporary root
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("installed");
        QTest::newRow("portable copy") << "app"
                                       << "app"
                                       << "app/" << false;
        QTest::newRow("installed") << "usr/share/examdesk"
                                   << "usr/bin"
                                   << "usr/share/examdesk/" << true;
        QTest::newRow("the bank tool of a build tree") << "build/examdesk"
                                                       << "build"
                                                       << "build/examdesk/" << false;
        QTest::newRow("nothing found: its own folder") << "elsewhere"
                                                       << "bin"
                                                       << "bin/" << false;
    }
    void theProgramFolderIsFoundFromTheExecutable()
    {
        QFETCH(QString, pictures);
        QFETCH(QString, executable);
        QFETCH(QString, program);
        QFETCH(bool, installed);
        QTemporaryDir root;
        QDir(root.path()).mkpath(pictures + QStringLiteral("/pic"));
        QDir(root.path()).mkpath(executable);
        QString found;
        // The layout is returned, and the folder found is written through the pointer.
        const Folders::Layout layout = bank::programLayoutOf(root.filePath(executable), &found);
        QCOMPARE(found, root.path() + QLatin1Char('/') + program);
        QCOMPARE(layout == Folders::Layout::Installed, installed);
    }

    // Only a portable layout whose data folder is writable keeps the data beside the program.
    // Every other row goes to the per-user folder.
    void theDataStaysBesideAWritablePortableCopyOnly_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("perUser");
        QTest::newRow("portable, data/ writable") << false << true << false;
        QTest::newRow("portable, data/ read-only") << false << false << true;
        // Even for root, who may write anywhere: an installed bank belongs to the package.
        QTest::newRow("installed, writable") << true << true << true;
        QTest::newRow("installed, read-only") << true << false << true;
    }
    void theDataStaysBesideAWritablePortableCopyOnly()
    {
        QFETCH(bool, installed);
        QFETCH(bool, writable);
        QFETCH(bool, perUser);
        // Neither path is created. The choice rests on the arguments alone, and a slash is added
        // to each folder, so "/prog" becomes "/prog/".
        const Folders folders = bank::chooseFolders(installed ? Folders::Layout::Installed : Folders::Layout::Portable,
                                                    "/prog", writable, "/home/u/data");
        QCOMPARE(folders.program, QStringLiteral("/prog/"));
        QCOMPARE(folders.data, perUser ? QStringLiteral("/home/u/data/") : QStringLiteral("/prog/"));
        QCOMPARE(folders.perUser(), perUser);
    }

    void theUserFolderIsTheDesktopsDataFolder()
    {
        QTemporaryDir home;
        // The desktop's data folder is pointed at the temporary home, so the expected user folder
        // is that home plus examdesk/.
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
        QCOMPARE(bank::userDataFolder(), home.path() + QStringLiteral("/examdesk/"));
        qunsetenv("XDG_DATA_HOME");
    }

    void aFirstStartCopiesTheBankAndKeyForTheUserAlone()
    {
        QTemporaryDir root;
        // With a zero umask, new files would be created readable by everyone. The 0600 and 0700
        // checks below therefore show that prepareUserData sets these modes itself.
        UmaskGuard lax(0);
        // The data folder home/examdesk/ does not exist yet, so the first call has to create it
        // before copying.
        const Folders folders{makeProgram(root.filePath("prog")), root.filePath("home/examdesk/"),
                              Folders::Layout::Installed};
        const bank::UserDataResult made = bank::prepareUserData(folders);
        QCOMPARE(made.status, bank::UserDataResult::Status::Made);
        const QString bankFile = bank::bankPath(folders.data);
        QCOMPARE(readFile(bankFile), QByteArray("pristine bank"));
        QCOMPARE(bank::readBankKey(bank::settingsFileBeside(bankFile)), QByteArray("k"));
        QCOMPARE(fileMode(bankFile), 0600);
        QCOMPARE(fileMode(bank::settingsFileBeside(bankFile)), 0600);
        QCOMPARE(fileMode(QFileInfo(bankFile).absolutePath()), 0700);
        // After a successful copy, no .part file is left beside the bank.
        QVERIFY(!QFileInfo::exists(bankFile + QStringLiteral(".part")));

        // The candidate's progress is never replaced, not by a new pristine bank either.
        writeFile(bankFile, "the candidate's progress");
        // The program now carries a different pristine bank. The second call reports Ready rather
        // than Made and leaves the copied bank as the candidate changed it.
        writeFile(bank::bankPath(folders.program), "a newer pristine bank");
        QCOMPARE(bank::prepareUserData(folders).status, bank::UserDataResult::Status::Ready);
        QCOMPARE(readFile(bankFile), QByteArray("the candidate's progress"));

        // A key setting that went missing comes back; the bank stays.
        QFile::remove(bank::settingsFileBeside(bankFile));
        // Only the key setting was missing, so the status is still Ready, yet the settings file is
        // written again with key k.
        QCOMPARE(bank::prepareUserData(folders).status, bank::UserDataResult::Status::Ready);
        QCOMPARE(bank::readBankKey(bank::settingsFileBeside(bankFile)), QByteArray("k"));
        QCOMPARE(readFile(bankFile), QByteArray("the candidate's progress"));
    }

    void aLostBankWithBackupsIsNotStartedAfresh()
    {
        QTemporaryDir root;
        const Folders folders{makeProgram(root.filePath("prog")), root.filePath("home/"), Folders::Layout::Installed};
        const QString bankFile = bank::bankPath(folders.data);
        // The backup is put where backupFolder and backupFileName place a daily copy of the user's
        // bank, while the bank itself is absent.
        writeFile(bank::backupFolder(bankFile) + QLatin1Char('/') +
                      bank::backupFileName(bankFile, bank::BackupKind::Daily, QDateTime(QDate(2026, 12, 1), {})),
                  "a day's copy");
        // A backup for the missing bank makes prepareUserData stop at Ready without copying the
        // pristine bank, so the candidate can restore instead of starting afresh.
        QCOMPARE(bank::prepareUserData(folders).status, bank::UserDataResult::Status::Ready);
        QVERIFY(!QFileInfo::exists(bankFile)); // reported missing at open, with the backup to restore
    }

    void whatCannotBeMadeIsAFailureWithItsReason()
    {
        QTemporaryDir root;
        // No pristine bank to copy.
        const QString empty = root.filePath("empty/");
        // This program folder has pictures and a key setting but no bank file.
        QDir().mkpath(empty + QStringLiteral("pic"));
        writeFile(empty + QLatin1String(bank::kSettingsFile), "[General]\npassword=k\n");
        bank::UserDataResult result =
            bank::prepareUserData({empty, root.filePath("home1/"), Folders::Layout::Installed});
        QCOMPARE(result.status, bank::UserDataResult::Status::Failed);
        // The reason must name the bank file that could not be found; it is printed if the check
        // fails.
        QVERIFY2(result.reason.contains(QStringLiteral("ZOLQEB730618.db")), qPrintable(result.reason));
        // A failed copy leaves nothing at the user's bank path.
        QVERIFY(!QFileInfo::exists(bank::bankPath(root.filePath("home1/"))));

        // A file where the user's folder should be.
        writeFile(root.filePath("home2"), "in the way");
        result = bank::prepareUserData(
            {makeProgram(root.filePath("prog")), root.filePath("home2/"), Folders::Layout::Installed});
        QCOMPARE(result.status, bank::UserDataResult::Status::Failed);
        QCOMPARE(readFile(root.filePath("home2")), QByteArray("in the way"));
    }

    void aPortableCopyIsLeftAsItIs()
    {
        QTemporaryDir root;
        const QString program = makeProgram(root.filePath("prog"), "progress");
        // In a portable copy, prepareUserData reports Ready and copies nothing.
        QCOMPARE(bank::prepareUserData(Folders::portable(program)).status, bank::UserDataResult::Status::Ready);
        // A writable portable copy made by makeProgram keeps its data in the program folder. The
        // path is given here without a slash and comes back with one.
        QCOMPARE(bank::foldersFor(root.filePath("prog")).data, program);
        QCOMPARE(readFile(bank::bankPath(program)), QByteArray("progress"));
    }
};

EXAMDESK_TEST_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
