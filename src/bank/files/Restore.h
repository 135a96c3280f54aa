#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace bank {

// Putting a backup (see Backup.h) in place of a damaged or unwanted bank.

// True while a connection (in this process or another) has the bank open.
bool bankInUse(const QString &bankFile);

struct RestoreResult
{
    enum class Status
    {
        Restored,
        InUse,     // a program has the bank open; nothing was changed
        BadBackup, // the backup is missing, does not open with the key or fails its check; nothing was changed
        Failed     // the files could not be moved; the message says where they are
    };
    Status status = Status::Failed;
    QString setAside; // where the replaced bank now lies (with its -wal and -shm beside it)
    QString reason;
};

// Puts a copy of `backupFile` in place of `bankFile`. The backup is copied, never moved, and checked before
// anything else is touched; the bank it replaces is set aside under a dated name with its journal files, never
// deleted. Refused while the bank is open.
RestoreResult restoreBackup(const QString &backupFile, const QString &bankFile, const QByteArray &key,
                            const QDateTime &now = QDateTime());

// Renames the bank and its -wal, -shm and -journal files to NAME-aside-DATE-TIME.db (and that name's journals),
// so the engine still pairs them. Returns the new bank name; throws FileError when the bank cannot be moved.
QString setBankAside(const QString &bankFile, const QDateTime &now = QDateTime());

} // namespace bank
