/*
 * Wraps one prepared SQLite statement tied to a Database. The constructor prepares it, bind and
 * bindAll set parameters from QVariants, step walks result rows and exec runs it to completion,
 * and value, int64, real and utf8 read the current row. Failing SQLite codes go to the Database's
 * fail or throwError, so errors surface as that class's exceptions rather than as return codes.
 * The statement handle has a single owner: a move hands it over and leaves the source empty, and
 * the destructor finalizes it.
 */
#include "bank/engine/Database.h"

#include <sqlite3.h>

namespace bank {

namespace {

QVariant columnValue(sqlite3_stmt *stmt, int column)
{
    // Maps each storage class to a QVariant: integers become qint64 and floats become double. Text
    // is decoded from UTF-8 with its byte length, so embedded zeros survive, blobs become
    // QByteArray, and NULL becomes an invalid QVariant.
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
    // A closed database is reported as misuse before SQLite is touched.
    if (!db.isOpen())
        throw DbError(DbCode::Misuse, QStringLiteral("database is not open"));
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db.handle(), utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        // The handle is finalized and cleared before the error is reported, so a failed prepare
        // leaves no statement behind.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        db.fail(rc);
    }
}

Statement::~Statement()
{
    // Finalizing a null handle does nothing, so destroying a moved-from statement has no effect.
    sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement &&other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt)
{
    other.m_stmt = nullptr;
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        // The current handle is released before the other's is taken; the self-check keeps a
        // self-move from finalizing the handle it would keep.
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
    // Null and invalid variants both become SQL NULL; parameter indexes start at 1.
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
            // Every integer kind, Bool included, is stored as a 64-bit integer, so true binds as
            // 1.
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the local
            // QByteArray is gone at the end of the case.
            rc = sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate:
            // Dates bind as ISO year-month-day text and date-times as "yyyy-MM-dd HH:mm:ss" text
            // without a zone, so both sort correctly as text.
            rc = sqlite3_bind_text(m_stmt, index, value.toDate().toString(Qt::ISODate).toUtf8().constData(), -1,
                                   SQLITE_TRANSIENT);
            break;
        case QMetaType::QDateTime: {
            const QByteArray text = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // Anything else binds as its string form.
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    // A failing bind, such as an index past parameterCount, is reported through the database.
    if (rc != SQLITE_OK)
        m_db->fail(rc);
    return *this;
}

Statement &Statement::bindAll(const QVariantList &values)
{
    // Value i goes to parameter i+1, and returning *this lets a caller chain bindAll and exec as
    // RowWriter::insert does.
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
    m_db->throwError(code ? code : rc, message);
}

int Statement::exec()
{
    // Drains every result row unread, so a statement that returns rows still runs to its end.
    while (step()) {
    }
    // Read before the reset: the number of rows changed by the most recent insert, update or
    // delete on the connection.
    const int changed = sqlite3_changes(m_db->handle());
    // Resetting and clearing bindings leaves the statement ready for reuse with fresh parameters.
    reset();
    m_db->checkpointAfterCommit();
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

qint64 Statement::int64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QByteArrayView Statement::utf8(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    // A NULL column yields an empty view. The view points into SQLite's buffer and holds only
    // until the next step, reset or finalize.
    return text ? QByteArrayView(text, sqlite3_column_bytes(m_stmt, column)) : QByteArrayView();
}

} // namespace bank
