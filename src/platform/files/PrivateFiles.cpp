/*
 * Sets owner-only modes on files and folders through POSIX calls, each reporting success as a bool
 * instead of throwing.
 */
#include "platform/files/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <sys/stat.h>

namespace files {

namespace {

constexpr mode_t kPrivateFile = 0600;
constexpr mode_t kPrivateFolder = 0700;

} // namespace

bool makePrivate(const QString &path)
{
    return ::chmod(QFile::encodeName(path).constData(), kPrivateFile) == 0;
}

bool makePrivate(QFile &openFile)
{
    // An unopened QFile has handle -1, which gives false without calling fchmod.
    return openFile.handle() >= 0 && ::fchmod(openFile.handle(), kPrivateFile) == 0;
}

bool makePrivateFolder(const QString &path)
{
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList missing;
    // Walks up from the folder, collecting each missing one so they are made from the top down.
    // The root, its own parent, ends the walk.
    for (QString at = folder; !QFileInfo::exists(at); at = QFileInfo(at).absolutePath()) {
        missing.prepend(at);
        if (QFileInfo(at).absolutePath() == at)
            break;
    }
    for (const QString &made : missing) {
        const QByteArray name = QFile::encodeName(made);
        const bool madeHere = ::mkdir(name.constData(), kPrivateFolder) == 0;
        // One that appeared meanwhile was made by another thread or program, and keeps the mode it was given.
        if (!madeHere && errno != EEXIST)
            return false;
        // mkdir's mode is reduced by the umask, so chmod sets 0700 outright.
        if (madeHere && ::chmod(name.constData(), kPrivateFolder) != 0)
            return false;
    }
    // Also false when the path exists as a file.
    return QFileInfo(folder).isDir();
}

bool openToOthers(const QString &path)
{
    struct stat info;
    // 077 selects the group and other bits; a path stat cannot reach gives false.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && (info.st_mode & 077) != 0;
}

} // namespace files
