/*
 * Holds a table's or a query's rows in memory and lets a window browse, filter, sort and edit them
 * one at a time. setTable or setQuery records the source and closes the dataset; open and requery
 * call load, which reads the rows into m_rows and resets the RowWriter, and then rebuildView,
 * which makes m_view, the filtered and sorted list of indexes into m_rows that navigation walks
 * with m_cur. Edits go into m_buffer, and post writes them through m_writer before copying them
 * into memory. Each write first calls watchRollback, so that a rollback of the transaction reads
 * the rows again. Navigation calls postPending first.
 */
#include "bank/engine/Dataset.h"

#include "bank/engine/RowWriter.h"
#include "bank/engine/UpdatableQuery.h"

#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

namespace bank {

namespace {

// Alias given to the rowid column that load adds to its select; load keeps that column out of the
// fields, and only the first column of that name counts as the rowid.
const QString kRowIdField = QStringLiteral("__rowid");

// Accepts ASCII letters, digits and underscores, not starting with a digit: "tab_exam3" passes,
// "3x" and "a b" do not. Only names that pass are put into SQL text.
bool isIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

QString checkedIdentifier(const QString &name)
{
    if (!isIdentifier(name))
        throw std::invalid_argument("not a table or field name: " + name.toStdString());
    return name;
}

// A plain case-insensitive scan, used on a field list that is not yet in m_fields and so has no
// hashes yet.
int indexOfField(const QStringList &fields, const QString &name)
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

Dataset::Dataset(Database &db, const QString &name, QObject *parent) : QObject(parent), m_db(db)
{
    setObjectName(name);
}

Dataset::~Dataset() = default;

// Index fields are separated by semicolons and joined, quoted, into an ORDER BY list: "Name; Id"
// becomes "Name","Id", with each name in double quotes. Empty parts are skipped, and a bad name
// throws before m_table changes. The table is also the update table, so edits go back to it.
void Dataset::setTable(const QString &table, const QString &indexFieldNames)
{
    close();
    m_table = checkedIdentifier(table);
    m_indexFields.clear();
    for (const QString &field : indexFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        m_indexFields += (m_indexFields.isEmpty() ? QString() : QStringLiteral(",")) +
                         quoteIdentifier(checkedIdentifier(field.trimmed()));
    m_sql.clear();
    m_selectSql.clear();
    m_params.clear();
    m_updateTable = m_table;
}

// withRowId throws on a query it cannot rewrite. The error is thrown again with the dataset's
// name, before close runs, so the old source stays in place. With no update table, the query runs
// as given.
void Dataset::setQuery(const QString &sql, const QVariantList &params, const QString &updateTable)
{
    // A query that cannot be written back is refused before anything changes.
    QString selectSql = sql;
    if (!updateTable.isEmpty()) {
        try {
            selectSql = UpdatableQuery::withRowId(sql, checkedIdentifier(updateTable), kRowIdField);
        } catch (const std::invalid_argument &e) {
            throw std::invalid_argument("dataset " + name().toStdString() + ": " + e.what());
        }
    }
    close();
    m_table.clear();
    m_indexFields.clear();
    m_sql = sql;
    m_selectSql = selectSql;
    m_params = params;
    m_updateTable = updateTable;
}

void Dataset::open()
{
    if (active())
        return;
    load();
    rebuildView();
}

void Dataset::close()
{
    if (!active())
        return;
    m_state = State::Inactive;
    m_locate.invalidate();
    m_rows.clear();
    m_view.clear();
    m_fields.clear();
    m_buffer.clear();
    m_cur = -1;
    m_eof = m_bof = true;
    emit changed(Change::Reset, -1);
}

// A failed post throws here, before anything is read again. The current row is found again by its
// rowid. When it is gone, or the rows have no rowid column, the old position is clamped instead:
// position 7 in a view now 5 rows long becomes 4.
void Dataset::requery()
{
    if (!active()) {
        open();
        return;
    }
    postPending();
    const qint64 keep = m_view.empty() ? 0 : m_rows[m_view[m_cur]].rowid;
    const int keepPos = m_cur;
    load();
    rebuildView();
    if (!m_view.empty()) {
        int pos = -1;
        if (m_rowidColumn >= 0) {
            for (size_t i = 0; i < m_view.size(); ++i)
                if (m_rows[m_view[i]].rowid == keep) {
                    pos = int(i);
                    break;
                }
        }
        if (pos < 0)
            pos = std::clamp(keepPos, 0, int(m_view.size()) - 1);
        moveTo(pos);
    }
}

// Every check runs and every row is read into locals first, so a throw leaves the previous rows,
// fields and writer untouched. A table with no index fields gets no ORDER BY.
void Dataset::load()
{
    QString sql;
    if (!m_table.isEmpty()) {
        sql = QStringLiteral("SELECT rowid AS %1, * FROM %2").arg(kRowIdField, quoteIdentifier(m_table));
        if (!m_indexFields.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + m_indexFields;
    } else {
        sql = m_selectSql;
    }

    Statement stmt(m_db, sql);
    stmt.bindAll(m_params);
    QStringList fields;
    int rowidColumn = -1;
    const int columns = stmt.columnCount();
    for (int c = 0; c < columns; ++c) {
        const QString name = stmt.columnName(c);
        if (name == kRowIdField && rowidColumn < 0)
            rowidColumn = c;
        else
            fields << name;
    }
    // A filter or sort set before the rows were known is checked against them before anything changes.
    checkFilterFields(m_filterExpr, fields);
    SortKeys sortKeys = sortKeysFor(m_sortText, fields);
    QStringList writable;
    if (!m_updateTable.isEmpty() && rowidColumn >= 0) {
        // origins follows the statement's columns, rowid included, so skipping the rowid column
        // keeps writable in step with fields.
        const QStringList origins = UpdatableQuery::columnOrigins(m_db, sql, m_updateTable);
        for (int c = 0; c < columns; ++c)
            if (c != rowidColumn)
                writable << origins.value(c);
    }

    std::vector<Row> rows;
    while (stmt.step()) {
        Row row;
        row.values.reserve(size_t(fields.size()));
        for (int c = 0; c < columns; ++c) {
            if (c == rowidColumn)
                row.rowid = stmt.value(c).toLongLong();
            else
                row.values.push_back(stmt.value(c));
        }
        rows.push_back(std::move(row));
    }
    m_rows = std::move(rows);
    m_fields = fields;
    // Without a rowid column the writer gets no table, so the rows cannot be written back.
    m_writer.reset(name().toStdString(), rowidColumn >= 0 ? m_updateTable : QString(), fields, writable);
    m_fieldHashes.clear();
    for (const QString &field : m_fields)
        m_fieldHashes.push_back(foldedHash(field));
    m_rowidColumn = rowidColumn;
    m_sortKeys = std::move(sortKeys);
    m_state = State::Browse;
    m_buffer.clear();
    watchRollback();
}

// Drops rows that remove marked with rowid -1, then applies the filter only when filtering is on
// and the expression is not empty. A field the filter names but the rows lack reads as null.
void Dataset::rebuildView()
{
    m_view.clear();
    m_view.reserve(m_rows.size());
    const bool useFilter = m_filtered && !m_filterExpr.isEmpty();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].rowid < 0)
            continue; // deleted
        if (useFilter) {
            const auto &values = m_rows[i].values;
            const bool pass = m_filterExpr.matches([&](const QString &field) {
                const int c = fieldIndex(field);
                return c >= 0 ? values[size_t(c)] : QVariant();
            });
            if (!pass)
                continue;
        }
        m_view.push_back(int(i));
    }
    if (!m_sortKeys.empty()) {
        // A stable sort, so rows equal on every key keep the order they were read in (the index
        // fields or the query's own order). Each key is compared in turn, and a descending key
        // reverses the result.
        std::stable_sort(m_view.begin(), m_view.end(), [this](int a, int b) {
            for (const auto &[column, descending] : m_sortKeys) {
                const int cmp =
                    compareValues(m_rows[size_t(a)].values[size_t(column)], m_rows[size_t(b)].values[size_t(column)]);
                if (cmp != 0)
                    return descending ? cmp > 0 : cmp < 0;
            }
            return false;
        });
    }
    m_locate.invalidate();
    m_cur = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    emit changed(Change::Reset, -1);
}

// Clamps to the view and signals only a real move. It clears both eof and bof; first, last, next
// and prior set them again as needed.
void Dataset::moveTo(int index)
{
    if (m_view.empty())
        return;
    index = std::clamp(index, 0, int(m_view.size()) - 1);
    const bool moved = index != m_cur;
    m_cur = index;
    m_eof = m_bof = false;
    if (moved)
        emit changed(Change::Current, m_cur);
}

// An append in which no field was set is dropped instead of posted. A post that throws leaves the
// state and the buffer as they were.
void Dataset::postPending()
{
    requireActive();
    if (m_state == State::Insert && std::none_of(m_touched.begin(), m_touched.end(), [](bool t) { return t; }))
        cancel();
    else if (m_state == State::Edit || m_state == State::Insert)
        post();
}

// Numbers are 1-based; a number outside 1..recordCount is ignored, after the pending edit is
// posted.
void Dataset::setRecNo(int recNo)
{
    postPending();
    if (recNo >= 1 && recNo <= recordCount())
        moveTo(recNo - 1);
}

void Dataset::first()
{
    postPending();
    moveTo(0);
    m_bof = true;
    m_eof = m_view.empty();
}

void Dataset::last()
{
    postPending();
    moveTo(int(m_view.size()) - 1);
    m_eof = m_view.empty();
}

// At the last row, next sets eof without moving. With two rows: first gives position 0, next gives
// 1, and the next call sets eof, so a loop until eof visits each row once.
void Dataset::next()
{
    postPending();
    if (m_cur + 1 < int(m_view.size()))
        moveTo(m_cur + 1);
    else
        m_eof = true;
}

void Dataset::prior()
{
    postPending();
    if (m_cur > 0)
        moveTo(m_cur - 1);
    else
        m_bof = true;
}

// Folds only A–Z to lower case, then mixes each character in by xor and multiply, so "Name" and
// "NAME" hash alike. Equal hashes are still confirmed by fieldIndex.
size_t Dataset::foldedHash(QStringView name)
{
    // Field names are ASCII; folding them here spares a lower-cased copy on every look-up.
    size_t h = 1469598103934665603ULL;
    for (const QChar c : name) {
        char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            u = char16_t(u + 32);
        h = (h ^ u) * 1099511628211ULL;
    }
    return h;
}

// Returns the first matching field, so with duplicate names, as in a join, the first column wins.
int Dataset::fieldIndex(const QString &field) const
{
    const size_t h = foldedHash(field);
    for (size_t i = 0; i < m_fieldHashes.size(); ++i)
        if (m_fieldHashes[i] == h && m_fields.at(int(i)).compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const std::vector<QVariant> &Dataset::currentValues() const
{
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer;
    if (m_view.empty())
        throw std::logic_error("dataset " + name().toStdString() + " has no current row");
    return m_rows[size_t(m_view[size_t(m_cur)])].values;
}

// In Insert state on an empty view, this reads the new row's buffer, not null.
QVariant Dataset::value(const QString &field) const
{
    requireActive();
    const int c = fieldIndex(field);
    if (c < 0)
        throw std::invalid_argument("dataset " + name().toStdString() + " has no field " + field.toStdString());
    if (m_view.empty() && m_state == State::Browse)
        return QVariant(); // an empty set reads as null fields, like the end of a table
    return currentValues()[size_t(c)];
}

// The edit buffer shows only on the row being edited. A row being inserted has no place in the
// view until it is posted.
QVariant Dataset::valueAt(int row, int column) const
{
    if (row < 0 || row >= int(m_view.size()) || column < 0 || column >= m_fields.size())
        return QVariant();
    if (row == m_cur && (m_state == State::Edit))
        return m_buffer[size_t(column)];
    return m_rows[size_t(m_view[size_t(row)])].values[size_t(column)];
}

// Without a rowid column, every row reads as rowid 0.
qint64 Dataset::rowIdAt(int row) const
{
    if (row < 0 || row >= int(m_view.size()))
        return 0;
    return m_rows[size_t(m_view[size_t(row)])].rowid;
}

// Does nothing while editing or inserting, so a second call keeps what was already set.
void Dataset::edit()
{
    requireActive();
    if (m_state != State::Browse)
        return;
    if (m_view.empty())
        throw std::logic_error("dataset " + name().toStdString() + " has no row to edit");
    m_buffer = m_rows[size_t(m_view[size_t(m_cur)])].values;
    m_touched.assign(m_buffer.size(), false);
    m_state = State::Edit;
}

void Dataset::append()
{
    postPending();
    m_buffer.assign(size_t(m_fields.size()), QVariant());
    m_touched.assign(m_buffer.size(), false);
    m_state = State::Insert;
}

// Marks a field as touched even when the value is the same. post compares the values later to
// decide what to write.
void Dataset::setValue(const QString &field, const QVariant &value)
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw std::logic_error("dataset " + name().toStdString() + " is not being edited");
    const int c = fieldIndex(field);
    if (c < 0)
        throw std::invalid_argument("dataset " + name().toStdString() + " has no field " + field.toStdString());
    m_buffer[size_t(c)] = value;
    m_touched[size_t(c)] = true;
}

// Registers once per transaction level: repeated writes inside one level add no more work.
// QPointer lets undo work skip a dataset deleted before the rollback. The undo work cancels first,
// so requery's postPending finds Browse and writes nothing.
void Dataset::watchRollback()
{
    if (!m_db.inTransaction() || m_db.transactionLevel() == m_watchedLevel)
        return;
    m_watchedLevel = m_db.transactionLevel();
    QPointer<Dataset> self(this);
    m_db.onRollback(
        [self] {
            if (self && self->active()) {
                self->cancel(); // what was being edited belonged to the work that was undone
                self->requery();
            }
        },
        [self] {
            // The rows could not be read back: shown no longer, rather than showing what the bank does not hold.
            if (self)
                self->close();
        });
}

// Only columns whose value differs are written and copied into memory. Each copied column's locate
// cache is dropped. When nothing differs, the edit is cancelled without a write.
void Dataset::post()
{
    if (m_state == State::Browse || m_state == State::Inactive)
        return;
    if (m_state == State::Insert) {
        postInsert();
        return;
    }
    // A window that sets every field of a form rewrites only what it changed, and nothing when nothing did.
    Row &row = m_rows[size_t(m_view[size_t(m_cur)])];
    const std::vector<bool> changedFields = RowWriter::changedFields(m_touched, row.values, m_buffer);
    if (std::none_of(changedFields.begin(), changedFields.end(), [](bool c) { return c; })) {
        cancel();
        return;
    }
    // Registered before the write, so that a rollback of this level after the write reads the rows
    // again. When update throws, the dataset stays in Edit with its buffer.
    watchRollback();
    m_writer.update(m_db, row.rowid, changedFields, m_buffer);
    for (size_t c = 0; c < changedFields.size(); ++c) {
        if (changedFields[c]) {
            row.values[c] = m_buffer[c];
            m_locate.invalidate(int(c));
        }
    }
    m_state = State::Browse;
    m_buffer.clear();
    emit changed(Change::Row, m_cur);
}

// Every name is resolved before any value changes, so an unknown field leaves the row as it was.
// Values pair with fields by position, and a missing value becomes null.
void Dataset::showStored(const QStringList &fields, const QVariantList &values)
{
    requireBrowse();
    if (m_view.empty())
        throw std::logic_error("dataset " + name().toStdString() + " has no current row");
    Row &row = m_rows[size_t(m_view[size_t(m_cur)])];
    std::vector<int> columns;
    for (const QString &field : fields) {
        const int c = fieldIndex(field);
        if (c < 0)
            throw std::invalid_argument("dataset " + name().toStdString() + " has no field " + field.toStdString());
        columns.push_back(c);
    }
    watchRollback();
    for (size_t i = 0; i < columns.size(); ++i) {
        row.values[size_t(columns[i])] = values.value(qsizetype(i));
        m_locate.invalidate(columns[i]);
    }
    emit changed(Change::Row, m_cur);
}

// When insert throws, the dataset stays in Insert. readBack fills the fields that were not set
// with what the table holds for them.
void Dataset::postInsert()
{
    watchRollback();
    Row row;
    row.rowid = m_writer.insert(m_db, m_touched, m_buffer);
    row.values = m_buffer;
    try {
        m_writer.readBack(m_db, row.rowid, m_touched, row.values); // the table's defaults
    } catch (...) {
        // The row is in the bank; it stays in memory too, with what was set.
        addInsertedRow(std::move(row));
        throw;
    }
    addInsertedRow(std::move(row));
}

// The new row goes at the end of the view, whatever the filter or sort, until the view is next
// rebuilt, and it becomes current.
void Dataset::addInsertedRow(Row row)
{
    m_rows.push_back(std::move(row));
    m_view.push_back(int(m_rows.size()) - 1);
    m_locate.invalidate();
    m_state = State::Browse;
    m_buffer.clear();
    m_cur = int(m_view.size()) - 1;
    m_eof = m_bof = false;
    emit changed(Change::Reset, -1);
    emit changed(Change::Current, m_cur);
}

// Only the buffer is dropped; nothing in the bank or in m_rows changes.
void Dataset::cancel()
{
    if (m_state == State::Edit || m_state == State::Insert) {
        m_state = State::Browse;
        m_buffer.clear();
    }
}

// The deleted row stays in m_rows with rowid -1, so the indexes in m_view stay valid; rebuildView
// skips it. The next row takes the position, or the previous one at the end: removing position 2
// of 3 leaves position 1 current.
void Dataset::remove()
{
    requireBrowse();
    if (m_view.empty())
        throw std::logic_error("dataset " + name().toStdString() + " has no row to delete");
    watchRollback();
    Row &row = m_rows[size_t(m_view[size_t(m_cur)])];
    m_writer.remove(m_db, row.rowid);
    row.rowid = -1;
    const int removed = m_cur;
    m_view.erase(m_view.begin() + m_cur);
    m_locate.invalidate();
    emit changed(Change::Removed, removed);
    if (m_view.empty()) {
        m_cur = -1;
        m_eof = m_bof = true;
    } else {
        m_cur = std::min(removed, int(m_view.size()) - 1);
        m_eof = m_bof = false;
        emit changed(Change::Current, m_cur);
    }
}

// The field is checked before posting, so an unknown name throws without writing the pending edit.
bool Dataset::locate(const QString &field, const QVariant &value, Qt::CaseSensitivity cs)
{
    requireActive();
    const int c = fieldIndex(field);
    if (c < 0)
        throw std::invalid_argument("dataset " + name().toStdString() + " has no field " + field.toStdString());
    postPending();
    const int found = m_locate.find(c, value, cs, int(m_view.size()), [this, c](int position) -> const QVariant & {
        return m_rows[size_t(m_view[size_t(position)])].values[size_t(c)];
    });
    if (found < 0)
        return false;
    moveTo(found);
    return true;
}

// The text is parsed, and on an open dataset checked against its fields, before the pending edit
// is posted, so a bad filter changes nothing. On a closed dataset the check waits for load.
void Dataset::setFilter(const QString &text)
{
    FilterExpression filter;
    try {
        filter = FilterExpression::parse(text);
    } catch (const std::invalid_argument &e) {
        throw std::invalid_argument("dataset " + name().toStdString() + ": " + e.what());
    }
    if (active()) {
        checkFilterFields(filter, m_fields);
        postPending();
    }
    m_filterExpr = filter;
    m_filterText = text;
    if (m_filtered && active())
        rebuildView();
}

// Posts the pending edit even when the setting does not change.
void Dataset::setFiltered(bool on)
{
    if (active())
        postPending();
    if (on == m_filtered)
        return;
    m_filtered = on;
    if (active())
        rebuildView();
}

// On an open dataset the keys are built before posting, so an unknown field changes nothing.
void Dataset::setSort(const QString &text)
{
    if (!active()) {
        m_sortText = text; // checked when the rows are read
        return;
    }
    SortKeys keys = sortKeysFor(text, m_fields);
    postPending();
    m_sortText = text;
    m_sortKeys = std::move(keys);
    rebuildView();
}

void Dataset::checkFilterFields(const FilterExpression &filter, const QStringList &fields) const
{
    // A misspelt field would otherwise read as null and quietly hide every row.
    for (const QString &field : filter.fieldNames())
        if (indexOfField(fields, field) < 0)
            throw std::invalid_argument("dataset " + name().toStdString() + " has no field " + field.toStdString() +
                                        " to filter on");
}

// Each comma-separated part is a field name, optionally followed by a direction; only "desc", in
// any case, sorts descending. "Name desc, Id" gives Name descending, then Id ascending.
Dataset::SortKeys Dataset::sortKeysFor(const QString &text, const QStringList &fields) const
{
    SortKeys keys;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(QLatin1Char(' '));
        const int c = indexOfField(fields, words.at(0));
        if (c < 0)
            throw std::invalid_argument("dataset " + name().toStdString() + " has no field " +
                                        words.at(0).toStdString() + " to sort by");
        const bool descending =
            words.size() > 1 && words.at(1).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
        keys.emplace_back(c, descending);
    }
    return keys;
}

void Dataset::requireActive() const
{
    if (!active())
        throw std::logic_error("dataset " + name().toStdString() + " is not open");
}

// Used by showStored and remove, which need a stored row and no pending edit.
void Dataset::requireBrowse() const
{
    requireActive();
    if (m_state != State::Browse)
        fail("is being edited");
}

void Dataset::fail(const std::string &what) const
{
    throw std::logic_error("dataset " + name().toStdString() + " " + what);
}

} // namespace bank
