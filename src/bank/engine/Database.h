#pragma once

#include "bank/engine/BankFiles.h"
#include "bank/engine/DbError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <QHash>
#include <QLoggingCategory>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace bank {

Q_DECLARE_LOGGING_CATEGORY(lcBank)

class Database;

// One prepared statement. Values are always bound, never pasted into the SQL text.
class Statement
{
public:
    Statement() = default;
    Statement(Database &db, const QString &sql);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool isValid() const { return m_stmt != nullptr; }

    // 1-based, as the engine counts.
    Statement &bind(int index, const QVariant &value);
    Statement &bindAll(const QVariantList &values);
    int parameterCount() const;

    // Steps once; true while a row is available.
    bool step();
    // Runs to completion, for statements that return no rows. Returns the number of rows changed.
    int exec();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    QVariant value(int column) const;
    // The column without a QVariant, for loops over many rows: an integer or a number (0 for NULL), and the text's
    // UTF-8 bytes, valid until the next step or reset.
    qint64 int64(int column) const;
    double real(int column) const;
    QByteArrayView utf8(int column) const;

private:
    friend class Database;
    Database *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

// A connection to a bank file, opened with its key. A missing or empty file is refused: an empty file
// opens with any key as an empty database, and writing to it would quietly start a new bank.
//
// Opening never lets a connection that might be refused write anything: the key is tried on the bank file alone,
// without its journal, and a journal is only replayed when the run file says it was written for this very file
// (see BankFiles.h); one that was not is set aside. While open, the connection holds the bank's lock shared, so
// the bank tool never replaces a bank in use, and it checkpoints the journal itself (renewing the file's
// generation each time) rather than letting the engine do it unseen.
class Database
{
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    enum class OpenMode
    {
        Existing, // a bank to read and write: refused with FileError(ReadOnly) when the file or folder is read-only
        Create,   // a new file (the bank tool, tests); refused when the file exists
        ReadOnly  // reads a bank without writing any of its files; a foreign journal is left where it is, unread
    };

    // Throws FileError (missing, empty, a folder in the file's place, read-only, unreadable) or DbError: a wrong
    // key is code 26 (NotADatabase), a bank the bank tool is replacing is code 5 (Busy).
    void open(const QString &path, const QByteArray &key, OpenMode mode = OpenMode::Existing);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }
    bool isReadOnly() const { return m_readOnly; }

    // What opening found beside the bank. journalReplayed: a run did not end cleanly and left its journal, which
    // was replayed (its answers are kept) or held nothing committed. foreignJournal: a journal written for another file
    // was set aside under this name (read-only: it lies here and was not read).
    bool journalReplayed() const { return m_journalReplayed; }
    QString foreignJournal() const { return m_foreignJournal; }

    // The journal is emptied into the file once it holds this many pages (and when the connection closes).
    void setJournalLimit(int pages) { m_journalLimit = pages; }
    // Runs just before each checkpoint this connection makes: for tests that put a reader in its way.
    void setBeforeCheckpoint(std::function<void()> hook) { m_beforeCheckpoint = std::move(hook); }
    // Refuses every write from now on, for a bank found damaged: a refused write raises code 11 (Corrupt).
    void blockWrites();

    // Statements without rows; several may be separated by semicolons when no values are bound.
    void execScript(const QString &sql);
    int exec(const QString &sql, const QVariantList &values = {});
    QVariant scalar(const QString &sql, const QVariantList &values = {});

    // A statement prepared once and kept for the life of the connection: for the statements of the hot paths.
    Statement &cached(const QString &sql);
    Statement prepare(const QString &sql) { return Statement(*this, sql); }

    qint64 lastInsertRowId() const;
    int changes() const;
    bool inTransaction() const { return m_depth > 0; }
    // Identifies the innermost open transaction level; 0 outside any transaction.
    quint64 transactionLevel() const { return m_levelIds.empty() ? 0 : m_levelIds.back(); }
    bool tableExists(const QString &name);
    // The bank's own tables: the engine's and the housekeeping tables (sys_run, sys_check, any sys_*) left out.
    QStringList tableNames();
    QStringList columnNames(const QString &table);

    // Work to undo in memory when the current transaction level rolls back (datasets read their rows again).
    // Work that throws is logged and its `failed` runs instead (a dataset closes, so it shows no stale rows);
    // a rollback itself never throws. Work run when a savepoint rolls back stays registered with the enclosing
    // level, since what it read is still uncommitted.
    void onRollback(std::function<void()> undo, std::function<void()> failed = {});
    // Runs when undo work without its own `failed` throws.
    void setUndoFailureFallback(std::function<void()> fallback) { m_undoFallback = std::move(fallback); }

    sqlite3 *handle() const { return m_db; }
    [[noreturn]] void fail(int code) const;
    // Throws DbError; a write refused after the bank was found damaged says so rather than "read-only".
    [[noreturn]] void throwError(int code, const QString &message) const;

private:
    friend class Statement;
    friend class Transaction;
    struct Undo
    {
        std::function<void()> undo;
        std::function<void()> failed;
    };

    void begin();
    void commit();
    void rollback() noexcept;
    void runUndo(std::vector<Undo> &work) noexcept;

    void openCreate(const QString &path, const QByteArray &key);
    void openChecked(const QString &path, const QByteArray &key, OpenMode mode);
    void openBank(const QString &path, const QByteArray &key, bool writable);
    // Decides, alone with the bank, about the journals beside it; false when the file is to be read alone.
    bool decideJournals(const QString &path, const QByteArray &key, qint32 generation, bool writable);
    void renewGeneration();
    // Writes `generation` into the file's header in a transaction of its own and, before it commits, pairs it in
    // the run file with the journal it goes into (and the generation it replaces, when keepCurrent); returns the
    // generation it replaced.
    qint32 stampGeneration(qint32 generation, RunMark &mark, bool keepCurrent);
    // The header salt of the connection's journal, read through the engine's handle; empty when it has none.
    QByteArray journalSalt() const;
    void checkpointAfterCommit() noexcept;
    static int walHook(void *self, sqlite3 *db, const char *name, int pages);

    sqlite3 *m_db = nullptr;
    QString m_path;
    bool m_readOnly = false;
    // Whether connections are handed the key stretched once per run (see PageKey); off after a raw key was refused.
    bool m_stretchOnce = true;
    bool m_writesBlocked = false;
    bool m_journalReplayed = false;
    QString m_foreignJournal;
    std::unique_ptr<BankLock> m_lock;
    int m_journalLimit = 1000;
    int m_journalPages = 0;
    int m_retryAt = 0;
    bool m_checkpointing = false;
    int m_depth = 0;
    std::vector<size_t> m_undoMarks;
    std::vector<quint64> m_levelIds;
    quint64 m_nextLevelId = 1; // where each open transaction level's undo work starts
    QHash<QString, std::shared_ptr<Statement>> m_cache;
    std::vector<Undo> m_undo;
    std::function<void()> m_undoFallback;
    std::function<void()> m_beforeCheckpoint;
};

// Rolls back unless committed. Nested guards become savepoints of the outer transaction.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    Database &m_db;
    bool m_done = false;
};

// Quotes an identifier for SQL text ("tab_exam3" -> "\"tab_exam3\"").
QString quoteIdentifier(const QString &name);

} // namespace bank
