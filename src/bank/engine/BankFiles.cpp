/*
 * Keeps the files beside an SQLite bank in order: it derives the names of its journal, index and
 * run files, moves journals aside under stamped names that are not yet taken, and swaps a newly
 * written file in as the bank. BankLock opens the bank's run file and takes a shared or exclusive
 * lock on it. RunMark reads and writes one fixed-size record in that run file through the lock's
 * descriptor, so a lock must be opened before a mark is read or written. replaceBank needs the
 * exclusive lock, sets the journals aside, then renames the new file over the bank and writes the
 * folder out.
 */
#include "bank/engine/BankFiles.h"

#include "bank/engine/DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef Q_OS_UNIX
#error "BankLock is written for POSIX systems"
#endif

namespace bank {

namespace {

// Converts the path to the file system's byte encoding for the POSIX calls below.
QByteArray nativeName(const QString &path)
{
    return QFile::encodeName(path);
}

// A rename is only durable once the folder holding the name has been written out.
void syncFolder(const QString &file)
{
    // The folder is opened read-only only to fsync it; if it cannot be opened, the sync is skipped
    // without an error.
    const int fd = ::open(nativeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Returns base if nothing exists there, otherwise the first free base-2, base-3, and so on; with
// base and base-2 taken, the result is base-3.
QString freeName(const QString &base)
{
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QLatin1Char('-') + QString::number(n);
    return name;
}

// Renames in one step, replacing `to` if it exists.
void moveAside(const QString &from, const QString &to)
{
    if (::rename(nativeName(from).constData(), nativeName(to).constData()) != 0) {
        const int error = errno;
        // Permission and read-only-mount errors are reported as ReadOnly and a full disk as Full,
        // so callers can map them to ConnectFailure-style causes; any other errno is Other.
        const auto kind = (error == EACCES || error == EPERM || error == EROFS) ? FileError::Kind::ReadOnly
                          : error == ENOSPC                                     ? FileError::Kind::Full
                                                                                : FileError::Kind::Other;
        throw FileError(
            kind, from,
            QStringLiteral("cannot move it to %1: %2").arg(to, QString::fromLocal8Bit(std::strerror(error))));
    }
}

// Every run record is padded to exactly this size, so each write covers the whole previous record.
constexpr qsizetype kRunRecordSize = 4096;
constexpr const char *kRunHeader = "examdesk run mark 2";
} // namespace

// ---- BankFiles ----

namespace BankFiles {

QString walPath(const QString &bank)
{
    return bank + QStringLiteral("-wal");
}

QString shmPath(const QString &bank)
{
    return bank + QStringLiteral("-shm");
}

QString rollbackJournalPath(const QString &bank)
{
    return bank + QStringLiteral("-journal");
}

QString runPath(const QString &bank)
{
    return bank + QStringLiteral("-run");
}

// The bank file's first 16 bytes, or fewer if the file is shorter; empty if it cannot be opened.
QByteArray salt(const QString &bank)
{
    QFile file(bank);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(16);
}

QByteArray readThroughConnection(sqlite3 *db, int op, qint64 offset, int size)
{
    sqlite3_file *file = nullptr;
    // op selects which of the connection's own open file handles to read through; any failure,
    // including a short read (SQLite reports it as an I/O error), gives an empty array.
    if (sqlite3_file_control(db, "main", op, &file) != SQLITE_OK || !file || !file->pMethods)
        return QByteArray();
    QByteArray bytes(size, '\0');
    if (file->pMethods->xRead(file, bytes.data(), size, offset) != SQLITE_OK)
        return QByteArray();
    return bytes;
}

bool hasBytes(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.size() > 0;
}

bool canWrite(const QString &bank)
{
    // access() rather than the permission bits: it also answers for read-only mounts and protected files.
    return ::access(nativeName(bank).constData(), W_OK) == 0 &&
           ::access(nativeName(QFileInfo(bank).absolutePath()).constData(), W_OK) == 0;
}

QString setJournalAside(const QString &bank, const QString &why, int which, const QDateTime &when)
{
    // The suffix is "." + why + "-" + the time as yyyyMMdd-HHmmss, and freeName adds -2, -3 if
    // that name is already taken.
    const QString stamp = QLatin1Char('.') + why + QLatin1Char('-') + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString moved;
    // The index goes with its journal: it describes that journal's pages and nothing else.
    if ((which & WriteAheadJournal) && QFileInfo::exists(walPath(bank))) {
        moved = freeName(walPath(bank) + stamp);
        moveAside(walPath(bank), moved);
        if (QFileInfo::exists(shmPath(bank)))
            moveAside(shmPath(bank), freeName(shmPath(bank) + stamp));
    }
    if ((which & RollbackJournal) && QFileInfo::exists(rollbackJournalPath(bank))) {
        const QString to = freeName(rollbackJournalPath(bank) + stamp);
        moveAside(rollbackJournalPath(bank), to);
        if (moved.isEmpty())
            moved = to;
    }
    // Returns the write-ahead journal's new name if it was moved, otherwise the rollback
    // journal's, or empty if nothing moved; the folder is synced only when something moved.
    if (!moved.isEmpty())
        syncFolder(bank);
    return moved;
}

void replaceBank(const QString &written, const QString &bank)
{
    // The lock lasts until this function returns, when its destructor closes the run file; another
    // open of the run file holding any lock makes the replace fail as Busy.
    BankLock lock(bank);
    switch (lock.tryLock(BankLock::Mode::Exclusive)) {
    case BankLock::Result::Locked:
        break;
    case BankLock::Result::Held:
        throw DbError(DbCode::Busy, QStringLiteral("%1 is open in the program; close the program first").arg(bank));
    case BankLock::Result::Unavailable:
        throw FileError(FileError::Kind::ReadOnly, runPath(bank), QStringLiteral("cannot lock the bank"));
    }
    // The old journals go aside before the rename, so their pages are never replayed into the new
    // bank.
    setJournalAside(bank, QStringLiteral("replaced"));
    moveAside(written, bank);
    syncFolder(bank);
}

} // namespace BankFiles

// ---- BankLock ----

BankLock::BankLock(const QString &bank, bool createFile)
    : m_bank(bank), m_path(BankFiles::runPath(bank)), m_createFile(createFile)
{
}

BankLock::~BankLock()
{
    unlock();
}

// Idempotent while the descriptor is open. It tries read-write first, creating the file only if
// asked; m_created records whether this call made it.
bool BankLock::open()
{
    if (m_fd >= 0)
        return true;
    const QByteArray name = nativeName(m_path);
    m_created = m_createFile && !QFileInfo::exists(m_path);
    m_fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | (m_createFile ? O_CREAT : 0), 0600);
    m_writable = m_fd >= 0;
    // The run file takes the bank's mode: whoever may write the bank may take its lock, and nobody else reads it.
    struct stat bank = {};
    struct stat run = {};
    // Only the owner may chmod, hence the uid test; the bank's mode is masked to 0666, so the run
    // file never gets execute bits, and a failed fchmod is ignored.
    if (m_fd >= 0 && ::stat(nativeName(m_bank).constData(), &bank) == 0 && ::fstat(m_fd, &run) == 0 &&
        (run.st_mode & 0777) != (bank.st_mode & 0666) && run.st_uid == ::geteuid())
        ::fchmod(m_fd, bank.st_mode & 0666);

    // In this read-only fallback m_writable stays false, so tryLock refuses Exclusive and returns
    // Unavailable.
    if (m_fd < 0) {
        m_created = false;
        // A run file that cannot be written can still carry a shared lock and be read.
        m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    }
    return m_fd >= 0;
}

BankLock::Result BankLock::tryLock(Mode mode)
{
    if (!open())
        return Result::Unavailable;
    if (mode == Mode::Exclusive && !m_writable)
        return Result::Unavailable;
#ifdef F_OFD_SETLK
    // Open-file-description locks: held per open file, not per process, and converted in place.
    struct flock lock = {};
    // l_start and l_len stay zero, which locks the whole file however long it grows.
    lock.l_type = mode == Mode::Exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    const bool ok = ::fcntl(m_fd, F_OFD_SETLK, &lock) == 0;
#else
    const bool ok = ::flock(m_fd, (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
#endif
    if (!ok)
        return (errno == EAGAIN || errno == EACCES || errno == EWOULDBLOCK) ? Result::Held : Result::Unavailable;
    m_locked = true;
    m_mode = mode;
    return Result::Locked;
}

bool BankLock::othersHold()
{
    if (!open())
        return false;
#ifdef F_OFD_GETLK
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    // A write-lock probe conflicts with any lock held through another open of the file, so a
    // shared lock held elsewhere also counts; a failed query counts as held.
    return ::fcntl(m_fd, F_OFD_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
#else
    // Without open-file-description locks the question cannot be asked, so the answer is always
    // true.
    return true;
#endif
}

void BankLock::unlock()
{
    // Closing releases whatever lock this descriptor held; tryLock or othersHold must reopen the
    // file.
    if (m_fd >= 0)
        ::close(m_fd); // closing the file ends its lock
    m_fd = -1;
    m_locked = false;
    m_writable = false;
}

// ---- RunMark ----

bool RunMark::accepts(const QByteArray &fileSalt, qint32 generation, const QByteArray &journalSalt) const
{
    // Empty salts never match, so a mark read from a missing or foreign run file accepts nothing.
    return !salt.isEmpty() && salt == fileSalt && !journalSalt.isEmpty() &&
           pairs.contains(Pair{generation, journalSalt});
}

void RunMark::add(qint32 generation, const QByteArray &journal)
{
    const Pair pair{generation, journal};
    // Pairs with an empty journal and exact duplicates are dropped, which keeps the record short.
    if (!journal.isEmpty() && !pairs.contains(pair))
        pairs << pair;
}

void RunMark::keepOnly(const QByteArray &journal)
{
    // Drops every pair whose journal differs, whatever its generation.
    pairs.removeIf([&](const Pair &pair) { return pair.journal != journal; });
}

RunMark RunMark::read(const BankLock &lock)
{
    RunMark mark;
    if (lock.descriptor() < 0)
        return mark;
    QByteArray record(kRunRecordSize, '\0');
    // Reads from offset 0; a file shorter than a record is fine, and a file of zero bytes gives an
    // empty mark.
    const ssize_t got = ::pread(lock.descriptor(), record.data(), size_t(record.size()), 0);
    if (got <= 0)
        return mark;
    record.truncate(got);
    const QList<QByteArray> lines = record.split('\n');
    // A first line other than the exact header, including an older mark's header, yields an empty
    // mark.
    if (lines.isEmpty() || lines.first() != kRunHeader)
        return mark;
    // The space padding ends up as a last line that trims to nothing and matches no prefix; a pair
    // line with other than two fields or a non-numeric generation is skipped.
    for (const QByteArray &raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith("salt ")) {
            mark.salt = QByteArray::fromHex(line.mid(5));
        } else if (line.startsWith("pair ")) {
            const QList<QByteArray> fields = line.mid(5).split(' ');
            bool ok = false;
            const qint32 generation = fields.size() == 2 ? fields.first().toInt(&ok) : 0;
            if (ok)
                mark.add(generation, QByteArray::fromHex(fields.last()));
        }
    }
    return mark;
}

void RunMark::write(const BankLock &lock) const
{
    // One record of fixed size written over the last: a crash leaves the old record or the new one, and the file
    // never changes its inode, so the lock on it stays good.
    QByteArray record = QByteArray(kRunHeader) + "\nsalt " + salt.toHex() + '\n';
    for (const Pair &pair : pairs)
        record += "pair " + QByteArray::number(pair.generation) + ' ' + pair.journal.toHex() + '\n';
    // Each pair line costs 8 bytes plus the generation's digits plus twice the journal's length;
    // with generation 3 and an 8-byte journal that is 25 bytes.
    if (record.size() > kRunRecordSize)
        throw FileError(FileError::Kind::Other, lock.path(), QStringLiteral("run mark too long"));
    record = record.leftJustified(kRunRecordSize, ' ');
    const bool ok = lock.descriptor() >= 0 &&
                    ::pwrite(lock.descriptor(), record.constData(), size_t(record.size()), 0) == record.size() &&
                    ::fdatasync(lock.descriptor()) == 0;
    if (!ok) {
        const int error = errno;
        throw FileError(
            error == ENOSPC ? FileError::Kind::Full : FileError::Kind::ReadOnly, lock.path(),
            QStringLiteral("cannot write the run mark: %1").arg(QString::fromLocal8Bit(std::strerror(error))));
    }
}

} // namespace bank
