/*
 * Works out where the program's own files and its data live, and fills a per-user data folder on
 * first start. programLayoutOf finds the program folder by its pic folder (the executable's
 * folder, ../share/examdesk, or an examdesk folder beside it); chooseFolders moves only the data
 * to the user folder when installed or when the program's data folder is not writable.
 * prepareUserData then copies the settings file and, when needed, the bank into it, each through
 * copyPrivately's temporary name.
 */
#include "bank/files/DataFolder.h"

#include "bank/files/Backup.h"
#include "bank/files/BankSettings.h"
#include "platform/files/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

#include <unistd.h>

namespace bank {

namespace {

// Cleans the path and ends it with exactly one slash, so callers can append "pic" or "data"
// directly: "/opt/a/../b" gives "/opt/b/".
QString withSlash(const QString &folder)
{
    QString path = QDir::cleanPath(folder);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// A program folder is known by its pictures: the menu file lives there, in every layout.
bool holdsProgram(const QString &folder)
{
    return QFileInfo(folder + QStringLiteral("pic")).isDir();
}

// Copies `from` to `to` through a temporary name beside it, owner-only, so that a copy cut short never stands in
// the place of the file. False with the reason when it cannot; true without copying when `to` exists.
bool copyPrivately(const QString &from, const QString &to, QString *reason)
{
    // An existing target is left as it is, so a later start never overwrites the user's own bank
    // or settings.
    if (QFileInfo::exists(to))
        return true;
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        *reason = from + QStringLiteral(": ") + source.errorString();
        return false;
    }
    const QString partial = to + QStringLiteral(".part");
    // A .part file left by a cut-short run is removed first, because NewOnly would refuse to open
    // it.
    QFile::remove(partial);
    QFile target(partial);
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !files::makePrivate(target)) {
        *reason = partial + QStringLiteral(": ") + target.errorString();
        target.remove();
        return false;
    }
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
        // An empty block counts as a failure only when the file reports an error; otherwise atEnd
        // ends the loop.
        if (block.isEmpty() && source.error() != QFileDevice::NoError) {
            *reason = from + QStringLiteral(": ") + source.errorString();
            target.remove();
            return false;
        }
        if (target.write(block) != block.size()) {
            *reason = partial + QStringLiteral(": ") + target.errorString();
            target.remove();
            return false;
        }
    }
    if (!target.flush() || ::fsync(target.handle()) != 0) {
        *reason = partial + QStringLiteral(": ") + target.errorString();
        target.remove();
        return false;
    }
    target.close();
    // A hard link puts the copy in place only if no other start put one there meanwhile (rename() would replace
    // it); a file system without hard links gets the rename after the same check.
    const QByteArray partialName = QFile::encodeName(partial);
    // EEXIST means another start placed its copy first; that copy is kept and this one is dropped.
    if (::link(partialName.constData(), QFile::encodeName(to).constData()) == 0 || errno == EEXIST) {
        QFile::remove(partial);
        return true;
    }
    if (!QFileInfo::exists(to) && QFile::rename(partial, to))
        return true;
    *reason = to + QStringLiteral(": cannot be created");
    QFile::remove(partial);
    // Still true when a file reached `to` by another way despite this failure.
    return QFileInfo::exists(to);
}

} // namespace

Folders Folders::portable(const QString &folder)
{
    const QString path = withSlash(folder);
    return Folders{path, path, Layout::Portable};
}

Folders::Layout programLayoutOf(const QString &executableFolder, QString *programFolder)
{
    const QString own = withSlash(executableFolder);
    const QString installed = withSlash(own + QStringLiteral("../share/examdesk"));
    const QString buildTree = withSlash(own + QStringLiteral("examdesk"));
    // The installed layout is chosen only when the executable's own folder holds no pictures.
    if (!holdsProgram(own) && holdsProgram(installed)) {
        *programFolder = installed;
        return Folders::Layout::Installed;
    }
    *programFolder = !holdsProgram(own) && holdsProgram(buildTree) ? buildTree : own;
    return Folders::Layout::Portable;
}

QString userDataFolder()
{
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                     QStringLiteral("/examdesk"));
}

Folders chooseFolders(Folders::Layout layout, const QString &programFolder, bool programDataWritable,
                      const QString &userFolder)
{
    Folders folders{withSlash(programFolder), withSlash(programFolder), layout};
    // Only the data moves to the user folder; the program folder stays where the program files
    // were found.
    if (layout == Folders::Layout::Installed || !programDataWritable)
        folders.data = withSlash(userFolder);
    return folders;
}

Folders foldersFor(const QString &executableFolder)
{
    QString program;
    const Folders::Layout layout = programLayoutOf(executableFolder, &program);
    const QFileInfo data(program + QStringLiteral("data"));
    return chooseFolders(layout, program, data.isDir() && data.isWritable(), userDataFolder());
}

UserDataResult prepareUserData(const Folders &folders)
{
    UserDataResult result;
    if (!folders.perUser())
        return result;
    const QString bankFile = bankPath(folders.data);
    const QString settings = folders.data + QLatin1String(kSettingsFile);
    // Both files are present: nothing to copy, and the result stays at its default.
    if (QFileInfo::exists(bankFile) && QFileInfo::exists(settings))
        return result;
    const QString dataFolder = QFileInfo(bankFile).absolutePath();
    if (!files::makePrivateFolder(dataFolder)) {
        result.status = UserDataResult::Status::Failed;
        result.reason = dataFolder + QStringLiteral(": cannot be made");
        return result;
    }
    const bool hadBank = QFileInfo::exists(bankFile);
    // A missing bank with backups beside it was lost rather than never made, so the program's
    // fresh bank is not copied in and the backups remain the way to restore it.
    const bool lostBank = !hadBank && !listBackups(bankFile).isEmpty();
    QString reason;
    // The settings are copied in every case; copyPrivately returns true at once when they already
    // exist.
    if (!copyPrivately(folders.program + QLatin1String(kSettingsFile), settings, &reason) ||
        (!hadBank && !lostBank && !copyPrivately(bankPath(folders.program), bankFile, &reason))) {
        result.status = UserDataResult::Status::Failed;
        result.reason = reason;
        return result;
    }
    // Made only when a fresh bank was copied in; Ready when a bank existed or has backups to
    // restore from.
    result.status = hadBank || lostBank ? UserDataResult::Status::Ready : UserDataResult::Status::Made;
    return result;
}

} // namespace bank
