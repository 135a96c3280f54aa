#include "bank/engine/Database.h"

#include "bank/engine/PageKey.h"
#include "bank/engine/WalFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <QUrl>
#include <sqlite3.h>

#include <algorithm>
#include <limits>

namespace bank {

Q_LOGGING_CATEGORY(lcBank, "examdesk.bank")

namespace {

// A lock held by another connection is waited for this long before a statement gives up with "busy": the bank
// tool or a second reader never turns into an instant failure.
constexpr int kBusyTimeoutMs = 5000;
// Emptying the journal while the program runs never waits long for a reader: it is simply tried again later.
constexpr int kCheckpointWaitMs = 200;

// The bank file alone, read-only: the engine opens no journal, no index and takes no lock.
QString fileAloneUri(const QString &path)
{
    return QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded()) +
           QStringLiteral("?immutable=1");
}

struct HandleCloser
{
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using Handle = std::unique_ptr<sqlite3, HandleCloser>;

[[noreturn]] void failOn(sqlite3 *db, int rc)
{
    const int code = db ? (sqlite3_extended_errcode(db) & 0xff) : rc;
    throw DbError(code ? code : rc, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory"));
}

// Opens a connection with the key. With `stretchOnce`, a passphrase is handed over as the raw key stretched over
// the salt at the head of the file (see PageKey), read through the engine's own handle so that no other handle of
// this process opens and closes the file (which would end the engine's locks on it).
Handle connectTo(const QString &target, const QByteArray &key, int flags, bool stretchOnce = false)
{
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &raw, flags, nullptr);
    Handle db(raw);
    if (rc != SQLITE_OK)
        failOn(raw, rc);
    sqlite3_extended_result_codes(raw, 0);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    if (stretchOnce ? PageKey::keyConnection(raw, key) != SQLITE_OK
                    : !key.isEmpty() && sqlite3_key(raw, key.constData(), int(key.size())) != SQLITE_OK)
        failOn(raw, sqlite3_errcode(raw));
    return db;
}

// Runs one statement and returns its first value. The engine only finds out that a key is wrong when it first
// reads a page, so this is also the key check.
QVariant firstValue(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        failOn(db, rc);
    }
    rc = sqlite3_step(stmt);
    QVariant value;
    if (rc == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL)
        value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        sqlite3_finalize(stmt);
        failOn(db, rc);
    }
    sqlite3_finalize(stmt);
    return value;
}

// The file's generation (see BankFiles.h) lives in the header on page 1: reading it needs no other page, so a
// file whose checkpoint was cut short still tells it. Reading page 1 is also the key check.
qint32 generationOf(sqlite3 *db)
{
    return qint32(firstValue(db, "PRAGMA user_version").toLongLong());
}

// Opens, checks the key and reads the generation; the connection is closed again before this returns.
qint32 probe(const QString &target, const QByteArray &key, int flags, bool stretchOnce)
{
    const Handle db = connectTo(target, key, flags, stretchOnce);
    return generationOf(db.get());
}

} // namespace

// ---- Database ----

Database::Database() = default;

Database::~Database()
{
    close();
}

void Database::open(const QString &path, const QByteArray &key, OpenMode mode)
{
    close();
    if (mode == OpenMode::Create) {
        openCreate(path, key);
        return;
    }
    const QFileInfo info(path);
    if (!info.exists())
        throw FileError(FileError::Kind::Missing, path, QStringLiteral("bank file not found"));
    // Refused before anything is made beside it: the engine would only say that it cannot open the file.
    if (info.isDir())
        throw FileError(FileError::Kind::Folder, path, QStringLiteral("a folder stands where the bank file should be"));
    if (info.size() == 0)
        throw FileError(FileError::Kind::Empty, path, QStringLiteral("bank file is empty"));
    if (!info.isReadable())
        throw FileError(FileError::Kind::Other, path, QStringLiteral("bank file cannot be read"));
    try {
        m_stretchOnce = true;
        openChecked(path, key, mode);
    } catch (const DbError &e) {
        // A raw key refused where the passphrase might not be: the engine stretches the passphrase itself.
        if (e.code() != SQLITE_NOTADB || key.isEmpty())
            throw;
        PageKey::forgetAll();
        m_stretchOnce = false;
        openChecked(path, key, mode);
    }
}

void Database::openChecked(const QString &path, const QByteArray &key, OpenMode mode)
{
    try {
        openBank(path, key, mode == OpenMode::Existing);
    } catch (...) {
        // A refused open leaves nothing behind, not even the run file it made.
        const bool removeRunFile = m_lock && m_lock->createdFile() && m_lock->isExclusive();
        close();
        if (removeRunFile)
            QFile::remove(BankFiles::runPath(path));
        throw;
    }
}

void Database::openCreate(const QString &path, const QByteArray &key)
{
    if (QFileInfo::exists(path))
        throw FileError(FileError::Kind::Other, path, QStringLiteral("file already exists"));
    m_db = connectTo(path, key, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE).release();
    m_path = path;
    try {
        scalar(QStringLiteral("PRAGMA journal_mode=WAL"));
        execScript(QStringLiteral("PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF"));
    } catch (...) {
        close();
        throw;
    }
}

void Database::openBank(const QString &path, const QByteArray &key, bool writable)
{
    m_path = path;
    m_lock = std::make_unique<BankLock>(path, writable);
    // Whoever holds the lock exclusively is either another connection deciding about the journal as it opens
    // (a moment) or the bank tool replacing the bank (longer): wait for it as the engine waits for a busy bank.
    BankLock::Result exclusive = BankLock::Result::Held;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        exclusive = m_lock->tryLock(BankLock::Mode::Exclusive);
        if (exclusive != BankLock::Result::Held || m_lock->tryLock(BankLock::Mode::Shared) != BankLock::Result::Held)
            break;
        if (waited.elapsed() >= kBusyTimeoutMs)
            throw DbError(DbCode::Busy, QStringLiteral("the bank tool is replacing this bank"));
        QThread::msleep(10);
    }
    // Alone, no connection of any process (this one included) has the bank open: its journals are decided here,
    // and its files may be read directly; a reader that cannot write the run file (or finds none) is alone when
    // nobody else holds it. Otherwise the bank is live and is joined as it is.
    const bool alone = exclusive == BankLock::Result::Locked ||
                       (exclusive == BankLock::Result::Unavailable && !writable && !m_lock->othersHold());
    const bool cannotWrite = !BankFiles::canWrite(path) || exclusive == BankLock::Result::Unavailable;

    // Alone, the key is tried on the bank file alone first, so that a refused key leaves every file as it was.
    const qint32 generation =
        alone ? probe(fileAloneUri(path), key, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, m_stretchOnce) : 0;
    if (writable && cannotWrite)
        throw FileError(FileError::Kind::ReadOnly, path,
                        QStringLiteral("the bank file or its folder cannot be written"));
    QString target = path;
    int flags = writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    if (alone && !decideJournals(path, key, generation, writable)) {
        target = fileAloneUri(path);
        flags |= SQLITE_OPEN_URI;
    }

    m_db = connectTo(target, key, flags, m_stretchOnce).release();
    m_readOnly = !writable;
    firstValue(m_db, "SELECT count(*) FROM sqlite_master");
    // Decrypted pages kept up to 16 MB: the question rows, the memory and the indexes of a 50,000-question bank stay
    // in it, so the windows that read them all (the readiness, the review, the draw) decrypt them once per run.
    execScript(QStringLiteral("PRAGMA cache_size=-16384"));
    if (!writable) {
        execScript(QStringLiteral("PRAGMA query_only=ON"));
        if (m_lock->isExclusive())
            m_lock->tryLock(BankLock::Mode::Shared);
        return;
    }
    // Write-ahead logging with full sync: every committed answer survives a crash or a power cut, and a commit
    // costs a fraction of a rollback journal's. The journal is emptied by this class, never by the engine on its
    // own, so that the file's generation is renewed each time (see renewGeneration).
    scalar(QStringLiteral("PRAGMA journal_mode=WAL"));
    execScript(QStringLiteral("PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF"));
    sqlite3_wal_hook(m_db, &Database::walHook, this);
    m_checkpointing = true;
    try {
        renewGeneration();
    } catch (...) {
        m_checkpointing = false;
        throw;
    }
    m_checkpointing = false;
    if (m_lock->isExclusive())
        m_lock->tryLock(BankLock::Mode::Shared);
}

bool Database::decideJournals(const QString &path, const QByteArray &key, qint32 generation, bool writable)
{
    const QString walPath = BankFiles::walPath(path);
    const bool rollbackPresent = BankFiles::hasBytes(BankFiles::rollbackJournalPath(path));
    // This program never writes a rollback journal: one found here belongs to another file.
    if (rollbackPresent) {
        if (!writable) {
            m_foreignJournal = BankFiles::rollbackJournalPath(path);
            return false;
        }
        m_foreignJournal = BankFiles::setJournalAside(path, QStringLiteral("foreign"), BankFiles::RollbackJournal);
    }
    // A reader reads the file alone unless the bank's own journal has something to add: a read-only connection
    // would make the journal and its index it expects.
    if (!BankFiles::hasBytes(walPath))
        return writable;

    // A journal beside a bank nobody has open was left by a run that did not end cleanly.
    const WalFile wal = WalFile::read(walPath);
    bool belongs = wal.hasCommits() && RunMark::read(*m_lock).accepts(BankFiles::salt(path), generation, wal.salt);
    if (belongs) {
        // Read through the journal on a connection that cannot write (it never empties the journal into the file
        // when it closes) before a writing one may.
        try {
            probe(path, key, SQLITE_OPEN_READONLY, m_stretchOnce);
        } catch (const DbError &e) {
            qCWarning(lcBank) << "the bank's own journal cannot be read; it is set aside:" << e.what();
            belongs = false;
        }
    }
    if (belongs || !wal.hasCommits()) {
        // The bank's own journal is replayed; one without a committed transaction holds nothing to replay (the
        // engine reads past it and starts it afresh).
        m_journalReplayed = true;
        return belongs || writable;
    }
    if (!writable) {
        // A reader leaves the journal where it is and reads the file alone.
        m_foreignJournal = walPath;
        return false;
    }
    m_foreignJournal = BankFiles::setJournalAside(path, QStringLiteral("foreign"), BankFiles::WriteAheadJournal);
    qCWarning(lcBank) << "a journal that does not belong to" << path << "was set aside as" << m_foreignJournal;
    return true;
}

int Database::walHook(void *self, sqlite3 *, const char *, int pages)
{
    static_cast<Database *>(self)->m_journalPages = pages;
    return SQLITE_OK;
}

QByteArray Database::journalSalt() const
{
    return WalFile::headerSalt(BankFiles::readThroughConnection(m_db, SQLITE_FCNTL_JOURNAL_POINTER, 0, 32));
}

qint32 Database::stampGeneration(qint32 generation, RunMark &mark, bool keepCurrent)
{
    // Inside one write transaction, which orders the run-file steps of every writer of every process: the new
    // generation is written (page 1 only) and pushed into the journal uncommitted, which writes the journal's
    // header first when the engine starts the journal afresh. The run file then names that journal before the
    // transaction commits, so no committed frame ever lies in a journal the run file does not know. A kill in
    // between leaves a journal without a committed frame, which holds nothing.
    Transaction tx(*this);
    const qint32 current = generationOf(m_db);
    exec(QStringLiteral("PRAGMA user_version = %1").arg(generation));
    // The engine never pushes page 1 out before the commit, so the step also writes a row of the program's own
    // housekeeping table, whose page it does push out.
    execScript(QStringLiteral("CREATE TABLE IF NOT EXISTS sys_run (generation TEXT NOT NULL, restarts INTEGER)"));
    if (exec(QStringLiteral("UPDATE sys_run SET generation = ?, restarts = ifnull(restarts, 0) + 1"),
             {QString::number(generation)}) == 0)
        exec(QStringLiteral("INSERT INTO sys_run (generation, restarts) VALUES (?, 1)"), {QString::number(generation)});
    if (const int rc = sqlite3_db_cacheflush(m_db); rc != SQLITE_OK)
        fail(rc);
    const QByteArray journal = journalSalt();
    if (journal.isEmpty())
        throw FileError(FileError::Kind::Other, BankFiles::walPath(m_path), QStringLiteral("no journal header"));
    mark.keepOnly(journal);
    if (keepCurrent)
        mark.add(current, journal);
    mark.add(generation, journal);
    mark.write(*m_lock);
    tx.commit();
    return current;
}

void Database::renewGeneration()
{
    const QByteArray fileSalt = BankFiles::readThroughConnection(m_db, SQLITE_FCNTL_FILE_POINTER, 0, 16);
    RunMark mark = RunMark::read(*m_lock);
    if (mark.salt != fileSalt)
        mark = RunMark{fileSalt, {}};
    // A new generation, different from every one the run file pairs with a journal.
    qint32 next = 0;
    do
        next = qint32(QRandomGenerator::global()->bounded(1, std::numeric_limits<qint32>::max()));
    while (std::any_of(mark.pairs.cbegin(), mark.pairs.cend(),
                       [next](const RunMark::Pair &pair) { return pair.generation == next; }));
    // Until the journal is emptied, the file holds the current generation or, once the checkpoint has written
    // page 1, the next one: the run file pairs both with the journal.
    stampGeneration(next, mark, true);

    if (m_beforeCheckpoint)
        m_beforeCheckpoint();
    int logged = -1;
    int copied = -1;
    sqlite3_busy_timeout(m_db, kCheckpointWaitMs);
    const int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logged, &copied);
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // Busy after every frame was copied still counts as done: a reader kept the engine from truncating the
    // journal, and it starts the journal afresh at a later write.
    if ((rc != SQLITE_OK && rc != SQLITE_BUSY) || logged < 0 || copied != logged) {
        m_retryAt = m_journalPages + std::max(1, m_journalLimit / 4);
        qCInfo(lcBank) << "the journal could not be emptied yet:" << sqlite3_errstr(rc);
        return;
    }
    m_journalPages = 0;
    m_retryAt = 0;
    // The file now holds the next generation and everything the journal held. Writing it once more starts the
    // journal afresh (unless a reader still uses it) under this connection's write lock, and the run file then
    // pairs the file with that journal alone.
    RunMark after{fileSalt, {}};
    stampGeneration(next, after, false);
}

void Database::checkpointAfterCommit() noexcept
{
    if (m_checkpointing || m_readOnly || m_writesBlocked || !m_db || !m_lock || m_depth > 0 ||
        m_journalPages < std::max(m_journalLimit, m_retryAt) || !sqlite3_get_autocommit(m_db))
        return;
    for (sqlite3_stmt *stmt = sqlite3_next_stmt(m_db, nullptr); stmt; stmt = sqlite3_next_stmt(m_db, stmt))
        if (sqlite3_stmt_busy(stmt))
            return; // a statement still reads: the journal cannot be emptied under it
    m_checkpointing = true;
    try {
        renewGeneration();
    } catch (const std::exception &e) {
        m_retryAt = m_journalPages + std::max(1, m_journalLimit / 4);
        qCWarning(lcBank) << "emptying the journal failed:" << e.what();
    }
    m_checkpointing = false;
}

void Database::blockWrites()
{
    if (!m_db)
        return;
    execScript(QStringLiteral("PRAGMA query_only=ON"));
    m_writesBlocked = true;
}

void Database::close()
{
    if (!m_db && !m_lock)
        return;
    m_cache.clear();
    m_undo.clear();
    m_undoMarks.clear();
    m_levelIds.clear();
    m_depth = 0;
    // The last connection empties the journal into the file and removes it; the lock is let go only after that.
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_lock.reset();
    m_path.clear();
    m_readOnly = false;
    m_writesBlocked = false;
    m_journalReplayed = false;
    m_foreignJournal.clear();
    m_journalPages = 0;
    m_retryAt = 0;
}

void Database::fail(int code) const
{
    throwError(code, m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("database is not open"));
}

void Database::throwError(int code, const QString &message) const
{
    if (m_writesBlocked && code == DbCode::ReadOnly)
        throw DbError(DbCode::Corrupt, QStringLiteral("writes refused: the bank was found damaged (%1)").arg(message));
    throw DbError(code, message);
}

void Database::execScript(const QString &sql)
{
    if (!m_db)
        throw DbError(DbCode::Misuse, QStringLiteral("database is not open"));
    char *error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        throwError(rc, message);
    }
    checkpointAfterCommit();
}

int Database::exec(const QString &sql, const QVariantList &values)
{
    Statement stmt(*this, sql);
    stmt.bindAll(values);
    return stmt.exec();
}

QVariant Database::scalar(const QString &sql, const QVariantList &values)
{
    Statement stmt(*this, sql);
    stmt.bindAll(values);
    return stmt.step() ? stmt.value(0) : QVariant();
}

Statement &Database::cached(const QString &sql)
{
    auto it = m_cache.constFind(sql);
    if (it == m_cache.constEnd())
        it = m_cache.insert(sql, std::make_shared<Statement>(*this, sql));
    return **it;
}

qint64 Database::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Database::changes() const
{
    return sqlite3_changes(m_db);
}

bool Database::tableExists(const QString &name)
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND lower(name)=lower(?)"),
                  {name})
               .toInt() > 0;
}

QStringList Database::tableNames()
{
    QStringList names;
    Statement stmt(*this, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE "
                                         "'sqlite\\_%' ESCAPE '\\' AND name NOT LIKE 'sys\\_%' ESCAPE '\\' "
                                         "ORDER BY name"));
    while (stmt.step())
        names << stmt.value(0).toString();
    return names;
}

QStringList Database::columnNames(const QString &table)
{
    QStringList names;
    Statement stmt(*this, QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)));
    while (stmt.step())
        names << stmt.value(1).toString();
    return names;
}

void Database::onRollback(std::function<void()> undo, std::function<void()> failed)
{
    if (m_depth > 0)
        m_undo.push_back({std::move(undo), std::move(failed)});
}

void Database::begin()
{
    if (m_depth == 0)
        execScript(QStringLiteral("BEGIN IMMEDIATE"));
    else
        execScript(QStringLiteral("SAVEPOINT sp%1").arg(m_depth));
    m_undoMarks.push_back(m_undo.size());
    m_levelIds.push_back(m_nextLevelId++);
    ++m_depth;
}

void Database::commit()
{
    if (m_depth == 1)
        execScript(QStringLiteral("COMMIT"));
    else
        execScript(QStringLiteral("RELEASE sp%1").arg(m_depth - 1));
    --m_depth;
    m_undoMarks.pop_back();
    m_levelIds.pop_back();
    if (m_depth == 0) {
        m_undo.clear();
        checkpointAfterCommit();
    }
}

void Database::rollback() noexcept
{
    if (m_depth == 0)
        return;
    --m_depth;
    const size_t mark = std::min(m_undoMarks.back(), m_undo.size());
    m_undoMarks.pop_back();
    m_levelIds.pop_back();

    // The database goes back first. When the engine has already rolled the whole transaction back by itself
    // (after an I/O error or a full disk) there is nothing left to roll back.
    if (m_db && sqlite3_get_autocommit(m_db) == 0) {
        const QByteArray sql = m_depth == 0 ? QByteArray("ROLLBACK")
                                            : QStringLiteral("ROLLBACK TO sp%1; RELEASE sp%1").arg(m_depth).toUtf8();
        char *error = nullptr;
        const int rc = sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, &error);
        if (rc != SQLITE_OK) {
            qCWarning(lcBank) << "rollback failed:" << rc << (error ? error : "");
            if (m_depth == 0 && sqlite3_get_autocommit(m_db) == 0)
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr); // once more, or the next BEGIN fails
        }
        sqlite3_free(error);
    }

    // This level's work is taken out before any of it runs: work registered meanwhile belongs to the enclosing
    // level, and a rollback reached from inside the work cannot run it twice.
    std::vector<Undo> work(std::make_move_iterator(m_undo.begin() + qsizetype(mark)),
                           std::make_move_iterator(m_undo.end()));
    m_undo.resize(mark);
    runUndo(work);
    // What the work read is what the enclosing transaction holds, still uncommitted: if that one rolls back as
    // well, the same work must run again.
    if (m_depth > 0)
        for (Undo &undo : work)
            m_undo.push_back(std::move(undo));
}

void Database::runUndo(std::vector<Undo> &work) noexcept
{
    // The rows held in memory follow in reverse order of their changes.
    for (auto it = work.rbegin(); it != work.rend(); ++it) {
        try {
            if (it->undo)
                it->undo();
            continue;
        } catch (const std::exception &e) {
            qCWarning(lcBank) << "undoing in memory after a rollback failed:" << e.what();
        } catch (...) {
            qCWarning(lcBank) << "undoing in memory after a rollback failed";
        }
        try {
            if (it->failed)
                it->failed();
            else if (m_undoFallback)
                m_undoFallback();
        } catch (...) {
            qCWarning(lcBank) << "giving up the rows that could not be read again failed as well";
        }
    }
}

// ---- Transaction ----

Transaction::Transaction(Database &db) : m_db(db)
{
    m_db.begin();
}

Transaction::~Transaction()
{
    if (!m_done)
        m_db.rollback();
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_db.commit();
    m_done = true;
}

QString quoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace bank
