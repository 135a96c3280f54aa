#include "bank/Database.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace bank {

namespace {

QVariant columnValue(sqlite3_stmt *stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT: {
        auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)));
    }
    case SQLITE_BLOB: {
        auto *data = static_cast<const char *>(sqlite3_column_blob(stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt, column)));
    }
    default:
        return QVariant();
    }
}

} // namespace

// ---- Statement ----

Statement::Statement(Database &db, const QString &sql) : m_db(&db)
{
    if (!db.isOpen())
        throw DbError(DbCode::Misuse, QStringLiteral("database is not open"));
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db.handle(), utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        db.fail(rc);
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement &&other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt)
{
    other.m_stmt = nullptr;
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        other.m_stmt = nullptr;
    }
    return *this;
}

Statement &Statement::bind(int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (value.isNull() || !value.isValid()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate:
            rc = sqlite3_bind_text(m_stmt, index, value.toDate().toString(Qt::ISODate).toUtf8().constData(), -1,
                                   SQLITE_TRANSIENT);
            break;
        case QMetaType::QDateTime: {
            const QByteArray text = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        m_db->fail(rc);
    return *this;
}

Statement &Statement::bindAll(const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
    return *this;
}

int Statement::parameterCount() const
{
    return sqlite3_bind_parameter_count(m_stmt);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Take the message before the reset clears it.
    const int code = sqlite3_extended_errcode(m_db->handle()) & 0xff;
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db->handle()));
    sqlite3_reset(m_stmt);
    throw DbError(code ? code : rc, message);
}

int Statement::exec()
{
    while (step()) {
    }
    const int changed = sqlite3_changes(m_db->handle());
    reset();
    return changed;
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QVariant Statement::value(int column) const
{
    return columnValue(m_stmt, column);
}

// ---- Database ----

Database::Database() = default;

Database::~Database()
{
    close();
}

void Database::open(const QString &path, const QByteArray &key, OpenMode mode)
{
    close();
    const QFileInfo info(path);
    if (mode == OpenMode::Existing) {
        if (!info.exists())
            throw FileError(FileError::Kind::Missing, path, QStringLiteral("bank file not found"));
        if (info.size() == 0)
            throw FileError(FileError::Kind::Empty, path, QStringLiteral("bank file is empty"));
    } else if (info.exists()) {
        throw DbError(DbCode::CantOpen, QStringLiteral("file already exists: %1").arg(path));
    }

    const int flags = SQLITE_OPEN_READWRITE | (mode == OpenMode::Create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DbError(rc, message);
    }
    m_path = path;
    sqlite3_extended_result_codes(m_db, 0);
    try {
        if (!key.isEmpty() && sqlite3_key(m_db, key.constData(), int(key.size())) != SQLITE_OK)
            fail(sqlite3_errcode(m_db));
        // The engine only finds out that a key is wrong when it first reads a page.
        scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        // Write-ahead logging with full sync: every committed answer survives a crash or a power cut, and a
        // commit costs a fraction of a rollback journal's.
        scalar(QStringLiteral("PRAGMA journal_mode=WAL"));
        execScript(QStringLiteral("PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF"));
    } catch (...) {
        close();
        throw;
    }
}

void Database::close()
{
    if (!m_db)
        return;
    m_cache.clear();
    m_undo.clear();
    m_undoMarks.clear();
    m_levelIds.clear();
    m_depth = 0;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_path.clear();
}

void Database::fail(int code) const
{
    const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("database is not open");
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
        throw DbError(rc, message);
    }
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
                                         "'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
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

void Database::onRollback(std::function<void()> undo)
{
    if (m_depth > 0)
        m_undo.push_back(std::move(undo));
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
    if (m_depth == 0)
        m_undo.clear();
}

void Database::rollback()
{
    --m_depth;
    const size_t mark = m_undoMarks.back();
    m_undoMarks.pop_back();
    m_levelIds.pop_back();
    // The database goes back first; the rows held in memory follow in reverse order of their changes.
    if (sqlite3_get_autocommit(m_db) == 0) {
        if (m_depth == 0)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        else
            sqlite3_exec(m_db, QStringLiteral("ROLLBACK TO sp%1; RELEASE sp%1").arg(m_depth).toUtf8().constData(),
                         nullptr, nullptr, nullptr);
    }
    while (m_undo.size() > mark) {
        auto undo = std::move(m_undo.back());
        m_undo.pop_back();
        undo();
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
