#pragma once

// The permission bits the program gives the candidate's files, seen from a test.
#include <QFile>
#include <QString>

#include <sys/stat.h>

// The permission bits of a file or folder; -1 when there is none.
inline int fileMode(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

inline void setFileMode(const QString &path, int mode)
{
    ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
}

// Another umask for the guard's length: the modes the program sets must not come from the umask, neither from a
// lax one (0) nor from a strict one (0277).
class UmaskGuard
{
public:
    explicit UmaskGuard(int mask) : m_old(::umask(mode_t(mask))) {}
    ~UmaskGuard() { ::umask(m_old); }
    UmaskGuard(const UmaskGuard &) = delete;
    UmaskGuard &operator=(const UmaskGuard &) = delete;

private:
    mode_t m_old;
};
