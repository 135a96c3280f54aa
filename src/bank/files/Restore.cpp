#include "bank/files/Restore.h"

#include "bank/engine/BankFiles.h"

#include "bank/engine/Clock.h"
#include "bank/engine/DbError.h"
#include "bank/files/Backup.h"
#include "platform/files/PrivateFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

namespace bank {

namespace {

const QStringList &journalSuffixes()
{
    static const QStringList suffixes = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};
    return suffixes;
}

void removeWithJournals(const QString &path)
{
    QFile::remove(path);
    for (const QString &suffix : journalSuffixes())
        QFile::remove(path + suffix);
}

QString stamp(const QDateTime &when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
}

// Makes the copy that is about to become the bank a single file (a copy made by hand from a bank in use may be in
// write-ahead-log mode) and checks that it opens with the key, holds a question bank and passes the integrity
// check.
bool prepareCopy(const QString &file, const QByteArray &key, QString *why)
{
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_key(db, key.constData(), int(key.size()));
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    int tables = 0;
    auto countRows = [](void *count, int, char **, char **) {
        ++*static_cast<int *>(count);
        return 0;
    };
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND lower(name)='tab_answ'", countRows,
                          &tables, nullptr);
    if (rc != SQLITE_OK)
        *why = rc == SQLITE_NOTADB ? QStringLiteral("the backup does not open with the bank's key")
                                   : QStringLiteral("the backup cannot be read: %1")
                                         .arg(QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory"));
    else if (tables == 0)
        *why = QStringLiteral("the backup holds no question bank");
    sqlite3_close_v2(db);
    return rc == SQLITE_OK && tables > 0 && backupIsGood(file, key, why);
}

} // namespace

namespace {

bool engineLocksHeld(const QString &bankFile)
{
    // Every connection holds a shared lock on the bank file for as long as it is open (the bank runs with a
    // write-ahead log), and the engine keeps the locks of all connections of this process together. So an
    // exclusive lock taken through the engine's own file layer fails exactly while some connection, here or in
    // another process, has the bank open. No key and no page are needed: this works on a damaged bank and never
    // writes to it.
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(bankFile).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return false; // not writable: replacing it fails later with its own message
    }
    sqlite3_file *file = nullptr;
    bool busy = false;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file && file->pMethods) {
        for (int attempt = 0; attempt < 10; ++attempt) {
            int rc = file->pMethods->xLock(file, SQLITE_LOCK_SHARED);
            if (rc == SQLITE_OK)
                rc = file->pMethods->xLock(file, SQLITE_LOCK_RESERVED);
            if (rc == SQLITE_OK)
                rc = file->pMethods->xLock(file, SQLITE_LOCK_EXCLUSIVE);
            file->pMethods->xUnlock(file, SQLITE_LOCK_NONE);
            busy = rc != SQLITE_OK;
            if (!busy)
                break;
            QThread::msleep(20);
        }
    }
    sqlite3_close_v2(db);
    return busy;
}

} // namespace

bool bankInUse(const QString &bankFile)
{
    if (!QFileInfo(bankFile).isFile())
        return false;
    {
        // Every program that has the bank open holds its run file's lock.
        BankLock lock(bankFile, false);
        if (lock.tryLock(BankLock::Mode::Exclusive) == BankLock::Result::Held)
            return true;
    }
    return engineLocksHeld(bankFile);
}

QString setBankAside(const QString &bankFile, const QDateTime &when)
{
    const QFileInfo info(bankFile);
    const QDateTime now = when.isValid() ? when : Clock::now();
    QString target = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("-aside-") +
                     stamp(now) + QStringLiteral(".db");
    auto taken = [](const QString &path) {
        if (QFileInfo::exists(path))
            return true;
        for (const QString &suffix : journalSuffixes())
            if (QFileInfo::exists(path + suffix))
                return true;
        return false;
    };
    for (int n = 2; taken(target); ++n)
        target = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("-aside-") +
                 stamp(now) + QStringLiteral("-%1.db").arg(n);

    // The journals go first: a journal left beside the place of a bank would be replayed into the next one.
    QStringList moved;
    auto undo = [&] {
        for (const QString &suffix : moved)
            QFile::rename(target + suffix, bankFile + suffix);
    };
    for (const QString &suffix : journalSuffixes()) {
        if (!QFileInfo::exists(bankFile + suffix))
            continue;
        if (!QFile::rename(bankFile + suffix, target + suffix)) {
            undo();
            throw FileError(FileError::Kind::Other, bankFile + suffix, QStringLiteral("cannot set the file aside"));
        }
        moved << suffix;
    }
    if (QFileInfo::exists(bankFile) && !QFile::rename(bankFile, target)) {
        undo();
        throw FileError(FileError::Kind::Other, bankFile, QStringLiteral("cannot set the bank aside"));
    }
    return target;
}

RestoreResult restoreBackup(const QString &backupFile, const QString &bankFile, const QByteArray &key,
                            const QDateTime &now)
{
    RestoreResult r;
    if (!QFileInfo(backupFile).isFile()) {
        r.status = RestoreResult::Status::BadBackup;
        r.reason = QStringLiteral("no backup file %1").arg(backupFile);
        return r;
    }
    if (bankInUse(bankFile)) {
        r.status = RestoreResult::Status::InUse;
        r.reason = QStringLiteral("%1 is open in a program; close the program first").arg(bankFile);
        return r;
    }
    // What is checked is the copy that goes in place, not the file it was copied from.
    const QString copy = bankFile + QStringLiteral(".restoring");
    removeWithJournals(copy);
    if (!QFile::copy(backupFile, copy)) {
        QFile::remove(copy);
        r.reason = QStringLiteral("cannot copy %1 beside the bank (is the disk full?)").arg(backupFile);
        return r;
    }
    files::makePrivate(copy); // becomes the bank, whatever mode the backup had
    QString why;
    if (!prepareCopy(copy, key, &why)) {
        removeWithJournals(copy);
        r.status = RestoreResult::Status::BadBackup;
        r.reason = why;
        return r;
    }
    // The copy took a while: a program may have opened the bank meanwhile. From here to the end the bank's lock is
    // ours, so no program opens it while it is being swapped.
    BankLock lock(bankFile);
    if (lock.tryLock(BankLock::Mode::Exclusive) == BankLock::Result::Held || engineLocksHeld(bankFile)) {
        removeWithJournals(copy);
        r.status = RestoreResult::Status::InUse;
        r.reason = QStringLiteral("%1 is open in a program; close the program first").arg(bankFile);
        return r;
    }
    bool present = QFileInfo::exists(bankFile);
    for (const QString &suffix : journalSuffixes())
        present = present || QFileInfo::exists(bankFile + suffix);
    try {
        if (present)
            r.setAside = setBankAside(bankFile, now);
    } catch (const FileError &e) {
        removeWithJournals(copy);
        r.reason = e.message() + QStringLiteral(": ") + e.path();
        return r;
    }
    if (!QFile::rename(copy, bankFile)) {
        r.reason = QStringLiteral("cannot put the backup in place; the checked copy is %1").arg(copy);
        if (!r.setAside.isEmpty())
            r.reason += QStringLiteral(", the replaced bank %1").arg(r.setAside);
        return r;
    }
    r.status = RestoreResult::Status::Restored;
    return r;
}

} // namespace bank
