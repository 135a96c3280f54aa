#include "bank/files/Backup.h"

#include "bank/engine/Clock.h"
#include "bank/engine/DbError.h"
#include "bank/engine/PageKey.h"
#include "bank/files/BankSettings.h"
#include "platform/files/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QtDebug>

#include <sqlite3.h>

#include <unistd.h>

namespace bank {

namespace {

constexpr int kBusyTimeoutMs = 2000;
// A temporary copy older than this was left by a run that was killed; a younger one may still be written.
constexpr qint64 kStalePartialSeconds = 600;

const QStringList &journalSuffixes()
{
    static const QStringList suffixes = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};
    return suffixes;
}

// A raw connection of its own: the copy runs on a worker thread and must not touch the program's connection.
class Connection
{
public:
    Connection() = default;
    ~Connection() { close(); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    int open(const QString &path, int flags, const QByteArray &key)
    {
        int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK)
            return rc;
        sqlite3_extended_result_codes(m_db, 0);
        sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
        return PageKey::keyConnection(m_db, key);
    }
    void close()
    {
        if (m_db)
            sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    int exec(const char *sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    // The first column of the first row, or the error's text.
    int firstValue(const char *sql, QString *value)
    {
        sqlite3_stmt *stmt = nullptr;
        int rc = sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) {
                *value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
                rc = SQLITE_OK;
            } else if (rc == SQLITE_DONE) {
                value->clear();
                rc = SQLITE_OK;
            }
        }
        if (rc != SQLITE_OK)
            *value = error();
        sqlite3_finalize(stmt);
        return rc;
    }
    QString error() const { return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory"); }
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

QString engineText(int rc, const QString &message)
{
    if (rc == SQLITE_NOTADB)
        return QStringLiteral("does not open with the bank's key (or its first page is destroyed)");
    return QStringLiteral("error %1: %2").arg(rc).arg(message);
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

// NAME-2026-12-13.db, NAME-upgrade-2026-12-13-143015.db, NAME-replaced-2026-12-13-143015-2.db
const QRegularExpression &backupNamePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(.+?)-(?:(upgrade|replaced)-)?(\d{4}-\d{2}-\d{2})(?:-(\d{6})(?:-\d+)?)?\.db$)"));
    return pattern;
}

bool parseBackupName(const QString &fileName, QString *base, BackupInfo *info)
{
    const QRegularExpressionMatch m = backupNamePattern().match(fileName);
    if (!m.hasMatch())
        return false;
    const QString kind = m.captured(2);
    const bool timed = !kind.isEmpty();
    // A day copy carries no time; a timed copy must carry one.
    if (timed == m.captured(4).isEmpty())
        return false;
    const QDate day = QDate::fromString(m.captured(3), Qt::ISODate);
    const QTime time = timed ? QTime::fromString(m.captured(4), QStringLiteral("HHmmss")) : QTime(0, 0);
    if (!day.isValid() || !time.isValid())
        return false;
    *base = m.captured(1);
    info->kind = !timed                             ? BackupKind::Daily
                 : kind == QLatin1String("upgrade") ? BackupKind::Upgrade
                                                    : BackupKind::Replaced;
    info->taken = QDateTime(day, time);
    return true;
}

// A name beside `path` that no file has yet: NAME.db, NAME-2.db, ...
QString unusedName(const QString &path)
{
    const QFileInfo info(path);
    QString candidate = path;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("-%1.").arg(n) +
                    info.suffix();
    return candidate;
}

void removeStalePartials(const QString &folder)
{
    const QFileInfoList partials =
        QDir(folder).entryInfoList({QStringLiteral("*.partial*")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &file : partials)
        if (file.lastModified().secsTo(QDateTime::currentDateTime()) > kStalePartialSeconds)
            QFile::remove(file.absoluteFilePath());
}

qint64 bankBytes(const QString &bankFile)
{
    return QFileInfo(bankFile).size() + QFileInfo(bankFile + QStringLiteral("-wal")).size();
}

// Removes the oldest copies (never the newest one) until a copy of `need` bytes fits the policy. False, with the
// reason, when it cannot fit even then.
bool makeRoom(const QList<BackupInfo> &existing, qint64 need, const QString &folder, const BackupPolicy &policy,
              BackupResult &result)
{
    DiskSpace space;
    if (policy.diskSpace) {
        space = policy.diskSpace(folder);
    } else {
        const QStorageInfo storage(folder);
        if (storage.isValid())
            space = {storage.bytesAvailable(), storage.bytesTotal()};
    }
    if (space.available < 0 || space.total <= 0)
        return true; // the volume does not say; the copy is tried and a full disk fails it cleanly
    qint64 used = 0;
    for (const BackupInfo &b : existing)
        used += QFileInfo(b.path).size();
    auto fits = [&] {
        return space.available - need >= qint64(policy.minFreeShare * double(space.total)) &&
               used + need <= qint64(policy.maxShareOfFree * double(space.available + used));
    };
    if (fits())
        return true;
    // The newest copy stays until a new one has passed its check; the others may go, oldest first, but only when
    // that makes room: a copy that cannot be taken anyway costs no old one.
    qint64 removable = 0;
    for (qsizetype i = 1; i < existing.size(); ++i)
        removable += QFileInfo(existing.at(i).path).size();
    const DiskSpace asIs = space;
    const qint64 usedAsIs = used;
    space.available += removable;
    used -= removable;
    const bool possible = fits();
    space = asIs;
    used = usedAsIs;
    for (qsizetype i = existing.size() - 1; possible && i >= 1 && !fits(); --i) {
        const QString victim = existing.at(i).path;
        const qint64 size = QFileInfo(victim).size();
        if (!QFile::remove(victim))
            continue;
        space.available += size;
        used -= size;
        result.removed << victim;
    }
    if (fits())
        return true;
    const QLocale c = QLocale::c();
    result.reason = QStringLiteral("no room for a copy of %1: %2 free of %3, the copies use %4")
                        .arg(c.formattedDataSize(need), c.formattedDataSize(space.available),
                             c.formattedDataSize(space.total), c.formattedDataSize(used));
    return false;
}

// ---- The copy ----
//
// The bank file and its write-ahead log are copied byte for byte: their pages are encrypted with the bank's key
// already, so no page goes through the cipher for the copy; only the integrity check of the copy decrypts each page
// once. The WAL-index (-shm) is never copied: it is the shared memory of the bank's connections, and opening the copy
// builds the copy's own from the copied log.
//
// One moment's state, and no answer waits for it: a read transaction on the bank lasts from before the first byte
// is read until after the last. While it lasts, the engine moves into the bank file only frames of the log that are
// part of the reader's state, and never starts the log over, so every page that changes in the bank file during the
// copy is in the copied log too and is replayed over it when the copy is opened. The one exception is a reader
// that began when the whole log had been moved into the bank file: then nothing is moved until it ends, the bank
// file alone is its state, and a log started over begins from exactly that state. A new start writes new salts
// into the log header, so the log is copied again until its header reads the same before and after. Frames
// appended during the copy are whole transactions, or the unfinished frames of one, which fail their checksums and
// are dropped on opening, as after a crash: the copy holds this read's state or a slightly later committed one.
//
// Every read goes through the engine's own handles of the connection (SQLITE_FCNTL_FILE_POINTER and _JOURNAL_POINTER)
// and the bank file is never opened a second time: POSIX record locks belong to the process, and closing any
// descriptor of the file would drop all of them, the program's own included; the bank tool in another process
// would then take the bank for free and could replace it under the program.
using CopyStatus = BackupResult::Status;

bool cancelled(const std::atomic<bool> *cancel)
{
    return cancel && cancel->load();
}

// What the file holds now, `step` bytes at a time. A read past the end (the file became shorter) gives zeros.
CopyStatus copyRaw(sqlite3_file *file, QFile &to, qint64 step, const std::atomic<bool> *cancel, QString *why)
{
    sqlite3_int64 size = 0;
    int rc = file->pMethods->xFileSize(file, &size);
    QByteArray buffer(int(qBound<qint64>(1, step, qMax<qint64>(size, 1))), Qt::Uninitialized);
    for (sqlite3_int64 offset = 0; rc == SQLITE_OK && offset < size;) {
        if (cancelled(cancel))
            return CopyStatus::Cancelled;
        const int n = int(qMin<sqlite3_int64>(buffer.size(), size - offset));
        rc = file->pMethods->xRead(file, buffer.data(), n, offset);
        if (rc == SQLITE_IOERR_SHORT_READ)
            rc = SQLITE_OK;
        if (rc == SQLITE_OK && to.write(buffer.constData(), n) != n) {
            *why = QStringLiteral("cannot write %1: %2").arg(to.fileName(), to.errorString());
            return CopyStatus::Failed;
        }
        offset += n;
    }
    if (rc != SQLITE_OK)
        *why = QStringLiteral("cannot read the bank: ") + engineText(rc, QString::fromUtf8(sqlite3_errstr(rc)));
    return rc == SQLITE_OK ? CopyStatus::Taken : CopyStatus::Failed;
}

QByteArray logHeader(sqlite3_file *log)
{
    QByteArray header(32, '\0'); // an empty log reads as zeros
    log->pMethods->xRead(log, header.data(), int(header.size()), 0);
    return header;
}

// Copies `from` into a new file `to`, on the disk when done. A log is copied again while it was started over.
CopyStatus copyFile(sqlite3_file *from, const QString &to, bool isLog, qint64 step, const std::atomic<bool> *cancel,
                    QString *why)
{
    QFile file(to);
    CopyStatus status = CopyStatus::Failed;
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
        files::makePrivate(file)) {
        for (int attempt = 1;; ++attempt) {
            const QByteArray header = isLog ? logHeader(from) : QByteArray();
            status = copyRaw(from, file, step, cancel, why);
            if (status != CopyStatus::Taken || !isLog || logHeader(from) == header)
                break;
            status = CopyStatus::Failed;
            if (attempt == 20 || !file.resize(0) || !file.seek(0))
                break;
        }
    }
    if (status == CopyStatus::Taken && (!file.flush() || ::fsync(file.handle()) != 0))
        status = CopyStatus::Failed;
    if (status == CopyStatus::Failed && why->isEmpty())
        *why = file.error() == QFileDevice::NoError
                   ? QStringLiteral("the bank's log was started over during every copy")
                   : QStringLiteral("cannot write %1: %2").arg(to, file.errorString());
    return status;
}

// Copies the bank into `target` (its log beside it while it is written), makes the copy one file and checks it.
// Anything but Taken leaves files for the caller to remove. `damaged`: the copy failed its check.
CopyStatus copyBank(const QString &bankFile, const QString &target, const QByteArray &key, int pagesPerStep,
                    const std::atomic<bool> *cancel, QString *why, bool *damaged)
{
    // The bank is opened read-only (mode=ro): nothing done here writes into it or its log, and closing this
    // connection never moves the log into the bank. The copy is attached with the connection's flags (read-write).
    const QByteArray uri = QByteArrayLiteral("file:") +
                           QFile::encodeName(QFileInfo(bankFile).absoluteFilePath()).toPercentEncoding("/") +
                           QByteArrayLiteral("?mode=ro");
    Connection c;
    QString value;
    int rc = c.open(QString::fromLatin1(uri), SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, key);
    if (rc == SQLITE_OK)
        rc = c.exec("BEGIN; SELECT count(*) FROM main.sqlite_master");
    if (rc == SQLITE_OK)
        rc = c.firstValue("PRAGMA main.page_size", &value);
    if (rc != SQLITE_OK) {
        *why = QStringLiteral("the bank ") + engineText(rc, c.error());
        return CopyStatus::Failed;
    }
    const qint64 step = qint64(pagesPerStep) * qMax(512, value.toInt());
    sqlite3_file *db = nullptr;
    sqlite3_file *log = nullptr; // open only while the bank is in write-ahead-log mode
    sqlite3_file_control(c.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &db);
    sqlite3_file_control(c.handle(), "main", SQLITE_FCNTL_JOURNAL_POINTER, &log);
    if (!db || !db->pMethods)
        *why = QStringLiteral("the bank has no open file");
    CopyStatus status = why->isEmpty() ? copyFile(db, target, false, step, cancel, why) : CopyStatus::Failed;
    if (status == CopyStatus::Taken && log && log->pMethods)
        status = copyFile(log, target + QStringLiteral("-wal"), true, step, cancel, why);
    c.exec("COMMIT");
    if (status != CopyStatus::Taken)
        return status;

    // Attached without a key, the copy takes the key derived for the bank (its salt is the bank's), so the costly
    // derivation is not done again. Opening it replays the copied log; leaving write-ahead-log mode moves the log
    // into the file (page images, no cipher work) and deletes it. Cancelling interrupts the check.
    if (cancel)
        sqlite3_progress_handler(
            c.handle(), 4096, [](void *flag) { return static_cast<const std::atomic<bool> *>(flag)->load() ? 1 : 0; },
            const_cast<std::atomic<bool> *>(cancel));
    sqlite3_stmt *attach = nullptr;
    const QByteArray path = QFile::encodeName(QFileInfo(target).absoluteFilePath());
    rc = sqlite3_prepare_v2(c.handle(), "ATTACH ? AS copy", -1, &attach, nullptr);
    if (rc == SQLITE_OK)
        sqlite3_bind_text(attach, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK && sqlite3_step(attach) != SQLITE_DONE)
        rc = sqlite3_errcode(c.handle());
    value = c.error();
    sqlite3_finalize(attach);
    if (rc == SQLITE_OK)
        rc = c.firstValue("SELECT count(*) FROM copy.sqlite_master", &value);
    if (rc == SQLITE_OK)
        rc = c.firstValue("PRAGMA copy.journal_mode=DELETE", &value);
    if (rc == SQLITE_OK && value != QLatin1String("delete")) {
        rc = SQLITE_BUSY;
        value = QStringLiteral("the copy stays in %1 mode").arg(value);
    }
    if (rc == SQLITE_OK) {
        sqlite3_db_release_memory(c.handle());                        // the check reads every page from the file
        rc = c.firstValue("PRAGMA copy.integrity_check(10)", &value); // ten findings say enough
    }
    if (rc == SQLITE_INTERRUPT || cancelled(cancel))
        return CopyStatus::Cancelled;
    if (rc == SQLITE_OK && value == QLatin1String("ok"))
        return CopyStatus::Taken;
    // The copy holds the bank's own bytes: pages that do not decrypt or do not fit together are the bank's. A disk
    // that fills up or fails while the copy is made whole says nothing about the bank.
    *damaged = rc == SQLITE_OK || rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
    *why = QStringLiteral("the copy failed its check: ") +
           (rc != SQLITE_OK ? engineText(rc, value) : QStringLiteral("integrity: ") + value);
    return CopyStatus::Failed;
}

// After a new copy has passed its check: the newest day copies are kept, timed copies for their days.
void rotate(const QString &bankFile, const QString &folder, const QString &newCopy, const BackupPolicy &policy,
            const QDate &today, BackupResult &result)
{
    int days = 0;
    for (const BackupInfo &b : listBackups(bankFile, folder)) {
        const bool expired =
            b.kind == BackupKind::Daily ? ++days > policy.dailyKept : b.taken.date().daysTo(today) > policy.keptDays;
        if (expired && b.path != newCopy && QFile::remove(b.path))
            result.removed << b.path;
    }
}

} // namespace

QString backupFolder(const QString &bankFile)
{
    return QFileInfo(bankFile).absolutePath() + QStringLiteral("/backup");
}

QString backupFileName(const QString &bankFile, BackupKind kind, const QDateTime &when)
{
    const QString base = QFileInfo(bankFile).completeBaseName();
    switch (kind) {
    case BackupKind::Daily:
        return base + QLatin1Char('-') + when.date().toString(Qt::ISODate) + QStringLiteral(".db");
    case BackupKind::Upgrade:
        return base + QStringLiteral("-upgrade-") + stamp(when) + QStringLiteral(".db");
    case BackupKind::Replaced:
        break;
    }
    return base + QStringLiteral("-replaced-") + stamp(when) + QStringLiteral(".db");
}

QList<BackupInfo> listBackups(const QString &bankFile, const QString &folder)
{
    const QString dir = folder.isEmpty() ? backupFolder(bankFile) : folder;
    const QString bankBase = QFileInfo(bankFile).completeBaseName();
    QList<BackupInfo> backups;
    const QFileInfoList files = QDir(dir).entryInfoList({QStringLiteral("*.db")}, QDir::Files);
    for (const QFileInfo &file : files) {
        QString base;
        BackupInfo info;
        if (parseBackupName(file.fileName(), &base, &info) && base == bankBase) {
            info.path = file.absoluteFilePath();
            backups << info;
        }
    }
    std::sort(backups.begin(), backups.end(), [](const BackupInfo &a, const BackupInfo &b) {
        return a.taken != b.taken ? a.taken > b.taken : a.path > b.path;
    });
    return backups;
}

QString bankOfBackup(const QString &backupFile)
{
    const QFileInfo info(backupFile);
    QString base;
    BackupInfo parsed;
    if (!parseBackupName(info.fileName(), &base, &parsed))
        return QString();
    return QDir::cleanPath(info.absolutePath() + QStringLiteral("/../") + base + QStringLiteral(".db"));
}

BackupResult takeBackup(const QString &bankFile, const QByteArray &key, BackupKind kind, const BackupPolicy &policy,
                        const QDateTime &when, const std::atomic<bool> *cancel)
{
    BackupResult result;
    const QDateTime now = when.isValid() ? when : Clock::now();
    const QString folder = policy.folder.isEmpty() ? backupFolder(bankFile) : policy.folder;
    if (QFileInfo(bankFile).size() <= 0) {
        result.reason = QStringLiteral("no bank at %1").arg(bankFile);
        return result;
    }
    if (!files::makePrivateFolder(folder)) {
        result.reason = QStringLiteral("cannot make the folder %1").arg(folder);
        return result;
    }
    removeStalePartials(folder);

    const QList<BackupInfo> existing = listBackups(bankFile, folder);
    if (kind == BackupKind::Daily) {
        for (const BackupInfo &b : existing) {
            if (b.kind == BackupKind::Daily && b.taken.date() == now.date()) {
                result.status = BackupResult::Status::Skipped;
                result.path = b.path;
                result.reason = QStringLiteral("the day's copy exists");
                return result;
            }
        }
    }
    if (!makeRoom(existing, bankBytes(bankFile), folder, policy, result)) {
        result.status = BackupResult::Status::Refused;
        return result;
    }

    const QString target = unusedName(folder + QLatin1Char('/') + backupFileName(bankFile, kind, now));
    // Written under a name that is no backup name and renamed when complete and checked, so a copy cut short by a
    // crash or a full disk never passes for a backup. The name is this run's own: a copy taken at the same moment
    // by another program or thread never meets it, and no log left by a killed run can be replayed into it.
    static std::atomic<int> runs{0};
    const QString partial =
        target + QStringLiteral(".%1-%2.partial").arg(QCoreApplication::applicationPid()).arg(++runs);
    QString why;
    removeWithJournals(partial);
    for (const QString &suffix : journalSuffixes())
        if (QFileInfo::exists(partial + suffix))
            why = QStringLiteral("cannot remove %1").arg(partial + suffix);
    result.status = why.isEmpty() ? copyBank(bankFile, partial, key, qMax(1, policy.pagesPerStep), cancel, &why,
                                             &result.bankDamaged)
                                  : BackupResult::Status::Failed;
    if (result.status == BackupResult::Status::Taken && !QFile::rename(partial, target)) {
        result.status = BackupResult::Status::Failed;
        why = QStringLiteral("cannot name the copy %1").arg(target);
    }
    if (result.status != BackupResult::Status::Taken) {
        removeWithJournals(partial);
        result.reason = result.status == BackupResult::Status::Cancelled ? QStringLiteral("cancelled") : why;
        return result;
    }
    result.path = target;
    rotate(bankFile, folder, target, policy, now.date(), result);
    return result;
}

bool backupIsGood(const QString &file, const QByteArray &key, QString *why)
{
    QString problem;
    const QFileInfo info(file);
    if (!info.isFile() || info.size() == 0) {
        problem = info.exists() ? QStringLiteral("%1 is empty").arg(file) : QStringLiteral("no file %1").arg(file);
    } else {
        Connection c;
        QString value;
        int rc = c.open(file, SQLITE_OPEN_READONLY, key);
        if (rc == SQLITE_OK)
            rc = c.firstValue("SELECT count(*) FROM sqlite_master", &value);
        if (rc == SQLITE_OK)
            rc = c.firstValue("PRAGMA integrity_check(10)", &value);
        if (rc != SQLITE_OK)
            problem = engineText(rc, value);
        else if (value != QLatin1String("ok"))
            problem = QStringLiteral("integrity: ") + value;
    }
    if (why)
        *why = problem;
    return problem.isEmpty();
}

QString newestGoodBackup(const QString &appPath)
{
    const QByteArray key = bankKey(appPath);
    if (key.isEmpty())
        return QString();
    for (const BackupInfo &b : listBackups(bankPath(appPath)))
        if (backupIsGood(b.path, key))
            return b.path;
    return QString();
}

} // namespace bank
