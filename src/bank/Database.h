#pragma once

#include "bank/DbError.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <QHash>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace bank {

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

private:
    friend class Database;
    Database *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

// A connection to a bank file, opened with its key. A missing or empty file is refused: an empty file
// opens with any key as an empty database, and writing to it would quietly start a new bank.
class Database
{
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    enum class OpenMode
    {
        Existing,
        Create
    };

    // Throws DbError; a wrong key is reported with code 26 (NotADatabase).
    void open(const QString &path, const QByteArray &key, OpenMode mode = OpenMode::Existing);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }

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
    QStringList tableNames();
    QStringList columnNames(const QString &table);

    // Work to undo in memory when the outermost transaction rolls back (datasets restore their rows).
    void onRollback(std::function<void()> undo);

    sqlite3 *handle() const { return m_db; }
    [[noreturn]] void fail(int code) const;

private:
    friend class Transaction;
    void begin();
    void commit();
    void rollback();

    sqlite3 *m_db = nullptr;
    QString m_path;
    int m_depth = 0;
    std::vector<size_t> m_undoMarks;
    std::vector<quint64> m_levelIds;
    quint64 m_nextLevelId = 1; // where each open transaction level's undo work starts
    QHash<QString, std::shared_ptr<Statement>> m_cache;
    std::vector<std::function<void()>> m_undo;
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
