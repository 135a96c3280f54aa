#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace bank {

// Copies of the bank in data/backup/ beside it, taken while the bank may be in use: the bank file and its log are
// copied as they are, under one read transaction, so a copy is encrypted with the bank's own key and holds one
// committed state, and no answer waits for it. A copy is written under a temporary name, made one file, checked
// with the engine's integrity check and only then given its dated name, so every file that carries a backup name
// is a checked, complete copy:
//   ZOLQEB730618-2026-12-13.db                   the day's copy, taken once a day before the day's answers
//   ZOLQEB730618-upgrade-2026-12-13-143015.db    taken before an upgrade file is applied
//   ZOLQEB730618-replaced-2026-12-13-143015.db   taken before the bank tool replaces the bank
enum class BackupKind
{
    Daily,
    Upgrade,
    Replaced
};

// The free and total bytes of the volume that holds the backup folder.
struct DiskSpace
{
    qint64 available = -1;
    qint64 total = -1;
};

struct BackupPolicy
{
    int dailyKept = 7;           // the newest day copies kept
    int keptDays = 30;           // pre-upgrade and pre-replacement copies are kept this many days
    double minFreeShare = 0.10;  // a new copy must leave this share of the volume free
    double maxShareOfFree = 0.5; // all copies together take at most this share of the free space (counting theirs)
    int pagesPerStep = 500;      // pages read per step; the copy can be cancelled between steps and during its check
    QString folder;              // empty: data/backup beside the bank
    std::function<DiskSpace(const QString &folder)> diskSpace; // empty: the file system's own figures
};

struct BackupInfo
{
    QString path;
    BackupKind kind = BackupKind::Daily;
    QDateTime taken; // from the name; a day copy counts from the start of its day
};

struct BackupResult
{
    enum class Status
    {
        Taken,
        Skipped, // the day's copy exists already
        Refused, // no room for another copy within the policy
        Failed,  // the bank could not be read, or the copy failed its check
        Cancelled
    };
    Status status = Status::Failed;
    QString path;             // the new copy, when taken
    QString reason;           // for the log: why a copy was skipped, refused or failed
    bool bankDamaged = false; // the copy failed its integrity check: as a byte copy of the bank, the bank is damaged
    QStringList removed;      // older copies removed by the rotation or to make room
};

QString backupFolder(const QString &bankFile);
QString backupFileName(const QString &bankFile, BackupKind kind, const QDateTime &when);
// The copies of this bank in the folder (default: beside it), newest first.
QList<BackupInfo> listBackups(const QString &bankFile, const QString &folder = QString());
// The bank a backup file belongs to, from its name and place (data/backup/NAME-... -> data/NAME.db); empty when
// the name is not a backup name.
QString bankOfBackup(const QString &backupFile);

// Copies the bank into the backup folder and then applies the rotation. Never throws; the result says what
// happened. `now` names the copy and dates the rotation; `cancel` is tested between steps and during the check.
// Never writes into the bank or its log.
BackupResult takeBackup(const QString &bankFile, const QByteArray &key, BackupKind kind,
                        const BackupPolicy &policy = BackupPolicy(), const QDateTime &now = QDateTime(),
                        const std::atomic<bool> *cancel = nullptr);

// Opens with the key and passes the engine's integrity check. `why` receives the first problem.
bool backupIsGood(const QString &file, const QByteArray &key, QString *why = nullptr);

// The newest copy of the program folder's bank that opens with the bank's key and passes the integrity check;
// empty when there is none. Reads every page of each copy it tries: for the path where the bank has failed.
QString newestGoodBackup(const QString &appPath);

} // namespace bank
