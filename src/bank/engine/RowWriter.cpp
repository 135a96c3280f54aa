/*
 * Turns edits of a dataset row into SQL against one table, addressing each row by its rowid.
 * Callers pass a field mask, one bool per field position, together with the row's values.
 * columnsOf maps each set field to its table column and refuses fields that have none, while
 * table() refuses every statement once reset was given an empty table. valuesOf picks the values
 * in the same order as the columns, so placeholders and values line up. reset must run before any
 * write, and it drops the cached UPDATE texts because they name the old table and columns.
 */
#include "bank/engine/RowWriter.h"

#include "bank/engine/Database.h"

#include <stdexcept>

namespace bank {

namespace {

// Every integer-like type, Bool included, so values that differ only in their integer type compare
// by number.
bool isInteger(const QVariant &v)
{
    const int t = v.typeId();
    return t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::UInt || t == QMetaType::ULongLong ||
           t == QMetaType::Bool || t == QMetaType::Short || t == QMetaType::UShort;
}

// Whether writing b over a would store the same value. Only what is plainly the same counts.
bool sameStored(const QVariant &a, const QVariant &b)
{
    // A null matches only another null, so clearing a value or filling an empty one always counts
    // as a change.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // Integers compare as 64-bit numbers: Int 5 against LongLong 5 is the same value, and Bool
    // true matches Int 1.
    if (isInteger(a) && isInteger(b))
        return a.toLongLong() == b.toLongLong();
    // Past the integers, differing types count as changed, so Double 5.0 written over Int 5 is a
    // write.
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::Double:
        return a.toDouble() == b.toDouble();
    case QMetaType::QString:
        return *static_cast<const QString *>(a.constData()) == *static_cast<const QString *>(b.constData());
    case QMetaType::QByteArray:
        return *static_cast<const QByteArray *>(a.constData()) == *static_cast<const QByteArray *>(b.constData());
    // Any other type, a date for one, is treated as changed even when equal.
    default:
        return false;
    }
}

// Picks the values of set fields in field order, which is the order columnsOf lists their columns,
// so the n-th placeholder gets the n-th value.
QVariantList valuesOf(const std::vector<bool> &fields, const std::vector<QVariant> &values)
{
    QVariantList list;
    for (size_t c = 0; c < fields.size(); ++c)
        if (fields[c])
            list << values[c];
    return list;
}

} // namespace

std::vector<bool> RowWriter::changedFields(const std::vector<bool> &touched, const std::vector<QVariant> &row,
                                           const std::vector<QVariant> &buffer)
{
    // Sized by the buffer, so touched and row must have at least as many entries; an untouched
    // field is never compared and stays false.
    std::vector<bool> changed(buffer.size(), false);
    for (size_t c = 0; c < buffer.size(); ++c)
        changed[c] = touched[c] && !sameStored(row[c], buffer[c]);
    return changed;
}

void RowWriter::reset(const std::string &dataset, const QString &table, const QStringList &fields,
                      const QStringList &columns)
{
    m_dataset = dataset;
    m_table = table;
    m_fields = fields;
    m_columns = columns;
    // The cached texts name the previous table and columns, so they must not outlive a reset.
    m_updateSql.clear();
}

void RowWriter::update(Database &db, qint64 rowid, const std::vector<bool> &fields, const std::vector<QVariant> &values)
{
    // There is one text per field mask. With columns a, b, c and mask {true, false, true} it
    // becomes UPDATE t SET a=?,c=? WHERE rowid=?, with the names quoted. Joining with "=?," leaves
    // only the last column needing the "=?" that the template adds.
    QString &sql = m_updateSql[fields];
    if (sql.isEmpty()) {
        const QString target = table();
        sql = QStringLiteral("UPDATE %1 SET %2=? WHERE rowid=?")
                  .arg(target, columnsOf(fields).join(QStringLiteral("=?,")));
    }
    const QVariantList bound = valuesOf(fields, values);
    Statement &stmt = db.cached(sql);
    stmt.bindAll(bound);
    // The rowid takes the placeholder after the values: with two bound values it is parameter 3.
    stmt.bind(int(bound.size()) + 1, rowid);
    stmt.exec();
}

qint64 RowWriter::insert(Database &db, const std::vector<bool> &fields, const std::vector<QVariant> &values)
{
    // table() runs first, so a read-only dataset throws before any SQL is built.
    const QString target = table();
    const QStringList columns = columnsOf(fields);
    // With no field set there is no column list to give, so the row is created from the table's
    // defaults.
    if (columns.isEmpty())
        db.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(target));
    else
        db.cached(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(target, columns.join(QLatin1Char(',')),
                           QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))))
            .bindAll(valuesOf(fields, values))
            .exec();
    return db.lastInsertRowId();
}

void RowWriter::readBack(Database &db, qint64 rowid, const std::vector<bool> &fields,
                         std::vector<QVariant> &values) const
{
    QStringList columns;
    std::vector<size_t> positions;
    for (int c = 0; c < m_columns.size(); ++c) {
        // Only fields that were not written and map to a column are read. Mask {true, false,
        // false} over columns {a, "", c} selects c alone, and positions {2} sends result column 0
        // back to field 2.
        if (!fields[size_t(c)] && !m_columns.at(c).isEmpty()) {
            columns << quoteIdentifier(m_columns.at(c));
            positions.push_back(size_t(c));
        }
    }
    if (columns.isEmpty())
        return;
    Statement stmt(db, QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?").arg(columns.join(QLatin1Char(',')), table()));
    stmt.bind(1, rowid);
    // When no row has that rowid, values are left as they were.
    if (stmt.step())
        for (size_t i = 0; i < positions.size(); ++i)
            values[positions[i]] = stmt.value(int(i));
}

void RowWriter::remove(Database &db, qint64 rowid)
{
    db.exec(QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(table()), {rowid});
}

QString RowWriter::table() const
{
    // Every statement is built through here, so an empty table makes update, insert and remove
    // throw, and readBack too once it has a column to read.
    if (m_table.isEmpty())
        fail("is read-only");
    return quoteIdentifier(m_table);
}

QStringList RowWriter::columnsOf(const std::vector<bool> &fields) const
{
    QStringList columns;
    for (size_t c = 0; c < fields.size(); ++c) {
        if (!fields[c])
            continue;
        // value() yields an empty string for a position past the column list, so such a field is
        // refused like one with no column.
        const QString column = m_columns.value(int(c));
        if (column.isEmpty())
            fail("cannot write field " + m_fields.value(int(c)).toStdString() + ": it is not a column of " +
                 m_table.toStdString());
        columns << quoteIdentifier(column);
    }
    return columns;
}

void RowWriter::fail(const std::string &what) const
{
    // Messages read as "dataset <name> <what>", for instance "dataset <name> is read-only".
    throw std::logic_error("dataset " + m_dataset + " " + what);
}

} // namespace bank
