#include "bank/Dataset.h"

#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

namespace bank {

namespace {

const QString kRowIdField = QStringLiteral("__rowid");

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

bool isNumber(const QVariant &v)
{
    const int t = v.typeId();
    return t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::Double || t == QMetaType::UInt ||
           t == QMetaType::ULongLong || t == QMetaType::Bool;
}

bool sameValue(const QVariant &a, const QVariant &b, Qt::CaseSensitivity cs)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) {
        // The common case of a locate over text keys, compared in place.
        const auto *x = static_cast<const QString *>(a.constData());
        const auto *y = static_cast<const QString *>(b.constData());
        return x->size() == y->size() && x->compare(*y, cs) == 0;
    }
    if (isNumber(a) && isNumber(b))
        return compareValues(a, b) == 0;
    return QString::compare(a.toString(), b.toString(), cs) == 0;
}

} // namespace

Dataset::Dataset(Database &db, const QString &name, QObject *parent) : QObject(parent), m_db(db)
{
    setObjectName(name);
}

Dataset::~Dataset() = default;

void Dataset::setTable(const QString &table, const QString &indexFieldNames)
{
    close();
    m_table = checkedIdentifier(table);
    m_indexFields.clear();
    for (const QString &field : indexFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        m_indexFields += (m_indexFields.isEmpty() ? QString() : QStringLiteral(",")) +
                         quoteIdentifier(checkedIdentifier(field.trimmed()));
    m_sql.clear();
    m_params.clear();
    m_updateTable = m_table;
}

void Dataset::setQuery(const QString &sql, const QVariantList &params, const QString &updateTable)
{
    close();
    m_table.clear();
    m_indexFields.clear();
    m_sql = sql;
    m_params = params;
    m_updateTable = updateTable.isEmpty() ? QString() : checkedIdentifier(updateTable);
}

void Dataset::open()
{
    if (active())
        return;
    load();
    m_state = State::Browse;
    rebuildView();
}

void Dataset::close()
{
    if (!active())
        return;
    m_state = State::Inactive;
    m_locate.valid = false;
    m_rows.clear();
    m_view.clear();
    m_fields.clear();
    m_buffer.clear();
    m_cur = -1;
    m_eof = m_bof = true;
    emit changed(Change::Reset, -1);
}

void Dataset::requery()
{
    if (!active()) {
        open();
        return;
    }
    const qint64 keep = m_view.empty() ? 0 : m_rows[m_view[m_cur]].rowid;
    const int keepPos = m_cur;
    m_state = State::Browse;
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

void Dataset::load()
{
    QString sql;
    if (!m_table.isEmpty()) {
        sql = QStringLiteral("SELECT rowid AS %1, * FROM %2").arg(kRowIdField, quoteIdentifier(m_table));
        if (!m_indexFields.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + m_indexFields;
    } else {
        sql = m_sql;
        if (!m_updateTable.isEmpty()) {
            // Rows of a query are written back to their table by rowid, so the query selects it too.
            static const QRegularExpression select(QStringLiteral("^\\s*select\\s+"),
                                                   QRegularExpression::CaseInsensitiveOption);
            const auto match = select.match(sql);
            if (!match.hasMatch())
                throw std::invalid_argument("an updatable query must begin with SELECT");
            sql.insert(match.capturedEnd(),
                       QStringLiteral("%1.rowid AS %2, ").arg(quoteIdentifier(m_updateTable), kRowIdField));
        }
    }

    Statement stmt(m_db, sql);
    stmt.bindAll(m_params);
    std::vector<Row> rows;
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
    while (stmt.step()) {
        Row row;
        row.values.reserve(fields.size());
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
    m_fieldHashes.clear();
    for (const QString &field : m_fields)
        m_fieldHashes.push_back(foldedHash(field));
    m_updateSql.clear();
    m_rowidColumn = rowidColumn;
    m_buffer.clear();
    watchRollback();
    // Sort keys are field positions, which a new field list may move.
    resolveSortKeys();
}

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
    m_locate.valid = false;
    m_cur = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    emit changed(Change::Reset, -1);
}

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

void Dataset::setRecNo(int recNo)
{
    requireBrowse();
    if (recNo >= 1 && recNo <= recordCount())
        moveTo(recNo - 1);
}

void Dataset::first()
{
    requireBrowse();
    moveTo(0);
    m_bof = true;
    m_eof = m_view.empty();
}

void Dataset::last()
{
    requireBrowse();
    moveTo(int(m_view.size()) - 1);
    m_eof = m_view.empty();
}

void Dataset::next()
{
    requireBrowse();
    if (m_cur + 1 < int(m_view.size()))
        moveTo(m_cur + 1);
    else
        m_eof = true;
}

void Dataset::prior()
{
    requireBrowse();
    if (m_cur > 0)
        moveTo(m_cur - 1);
    else
        m_bof = true;
}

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

QVariant Dataset::valueAt(int row, int column) const
{
    if (row < 0 || row >= int(m_view.size()) || column < 0 || column >= m_fields.size())
        return QVariant();
    if (row == m_cur && (m_state == State::Edit))
        return m_buffer[size_t(column)];
    return m_rows[size_t(m_view[size_t(row)])].values[size_t(column)];
}

qint64 Dataset::rowIdAt(int row) const
{
    if (row < 0 || row >= int(m_view.size()))
        return 0;
    return m_rows[size_t(m_view[size_t(row)])].rowid;
}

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
    requireBrowse();
    m_buffer.assign(size_t(m_fields.size()), QVariant());
    m_touched.assign(m_buffer.size(), false);
    m_state = State::Insert;
}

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

QString Dataset::writeTable() const
{
    if (m_updateTable.isEmpty() || m_rowidColumn < 0)
        throw std::logic_error("dataset " + name().toStdString() + " is read-only");
    return m_updateTable;
}

void Dataset::watchRollback()
{
    if (!m_db.inTransaction() || m_db.transactionLevel() == m_watchedLevel)
        return;
    m_watchedLevel = m_db.transactionLevel();
    QPointer<Dataset> self(this);
    m_db.onRollback([self] {
        if (self && self->active())
            self->requery();
    });
}

void Dataset::post()
{
    if (m_state == State::Browse || m_state == State::Inactive)
        return;
    const QString table = quoteIdentifier(writeTable());
    QVariantList values;
    auto changedColumns = [this] {
        QStringList columns;
        for (size_t c = 0; c < m_buffer.size(); ++c)
            if (m_touched[c])
                columns << quoteIdentifier(m_fields.at(int(c)));
        return columns;
    };
    for (size_t c = 0; c < m_buffer.size(); ++c)
        if (m_touched[c])
            values << m_buffer[c];

    if (m_state == State::Edit) {
        Row &row = m_rows[size_t(m_view[size_t(m_cur)])];
        if (!values.isEmpty()) {
            watchRollback();
            QString &sql = m_updateSql[m_touched];
            if (sql.isEmpty())
                sql = QStringLiteral("UPDATE %1 SET %2=? WHERE rowid=?")
                          .arg(table, changedColumns().join(QStringLiteral("=?,")));
            Statement &stmt = m_db.cached(sql);
            stmt.bindAll(values);
            stmt.bind(int(values.size()) + 1, row.rowid);
            stmt.exec();
            if (m_locate.valid && m_touched[size_t(m_locate.column)])
                m_locate.valid = false;
            row.values = m_buffer;
        }
        m_state = State::Browse;
        emit changed(Change::Row, m_cur);
        return;
    }

    // Insert: the engine fills defaults, so the new row is read back from the table.
    watchRollback();
    const QStringList columns = changedColumns();
    if (columns.isEmpty())
        m_db.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table));
    else
        m_db.cached(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table, columns.join(QLatin1Char(',')),
                             QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))))
            .bindAll(values)
            .exec();
    Row row;
    row.rowid = m_db.lastInsertRowId();
    row.values = m_buffer;
    const QStringList tableColumns = m_db.columnNames(m_updateTable);
    QStringList readBack;
    std::vector<size_t> readBackIndex;
    for (int c = 0; c < m_fields.size(); ++c) {
        if (tableColumns.contains(m_fields.at(c), Qt::CaseInsensitive)) {
            readBack << quoteIdentifier(m_fields.at(c));
            readBackIndex.push_back(size_t(c));
        }
    }
    if (!readBack.isEmpty()) {
        Statement stmt(m_db,
                       QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?").arg(readBack.join(QLatin1Char(',')), table));
        stmt.bind(1, row.rowid);
        if (stmt.step())
            for (size_t i = 0; i < readBackIndex.size(); ++i)
                row.values[readBackIndex[i]] = stmt.value(int(i));
    }
    m_rows.push_back(std::move(row));
    m_view.push_back(int(m_rows.size()) - 1);
    m_locate.valid = false;
    m_state = State::Browse;
    m_cur = int(m_view.size()) - 1;
    m_eof = m_bof = false;
    emit changed(Change::Reset, -1);
    emit changed(Change::Current, m_cur);
}

void Dataset::cancel()
{
    if (m_state == State::Edit || m_state == State::Insert) {
        m_state = State::Browse;
        m_buffer.clear();
    }
}

void Dataset::remove()
{
    requireBrowse();
    if (m_view.empty())
        throw std::logic_error("dataset " + name().toStdString() + " has no row to delete");
    const QString table = quoteIdentifier(writeTable());
    watchRollback();
    Row &row = m_rows[size_t(m_view[size_t(m_cur)])];
    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(table), {row.rowid});
    row.rowid = -1;
    const int removed = m_cur;
    m_view.erase(m_view.begin() + m_cur);
    m_locate.valid = false;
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

bool Dataset::locate(const QString &field, const QVariant &value, Qt::CaseSensitivity cs)
{
    requireBrowse();
    const int c = fieldIndex(field);
    if (c < 0)
        throw std::invalid_argument("dataset " + name().toStdString() + " has no field " + field.toStdString());
    if (value.typeId() == QMetaType::QString) {
        // Text keys are found through an index of the seen rows, built on the first look-up by that field.
        const LocateIndex &index = locateIndex(c, cs);
        if (index.usable) {
            const QString &key = *static_cast<const QString *>(value.constData());
            const auto it = index.first.constFind(cs == Qt::CaseSensitive ? key : key.toCaseFolded());
            if (it == index.first.constEnd())
                return false;
            moveTo(*it);
            return true;
        }
    }
    for (size_t i = 0; i < m_view.size(); ++i) {
        if (sameValue(m_rows[size_t(m_view[i])].values[size_t(c)], value, cs)) {
            moveTo(int(i));
            return true;
        }
    }
    return false;
}

const Dataset::LocateIndex &Dataset::locateIndex(int column, Qt::CaseSensitivity cs)
{
    if (m_locate.valid && m_locate.column == column && m_locate.cs == cs)
        return m_locate;
    m_locate = LocateIndex();
    m_locate.column = column;
    m_locate.cs = cs;
    m_locate.valid = true;
    // Walked backwards, so that of equal keys the first seen row is the one kept.
    for (size_t i = m_view.size(); i-- > 0;) {
        const QVariant &v = m_rows[size_t(m_view[i])].values[size_t(column)];
        if (v.isNull())
            continue;
        if (v.typeId() != QMetaType::QString) {
            m_locate.usable = false; // numbers equal to text keys need the slow comparison
            break;
        }
        const QString &text = *static_cast<const QString *>(v.constData());
        m_locate.first.insert(cs == Qt::CaseSensitive ? text : text.toCaseFolded(), int(i));
    }
    return m_locate;
}

void Dataset::setFilter(const QString &text)
{
    m_filterExpr = FilterExpression::parse(text);
    m_filterText = text;
    if (m_filtered && active())
        rebuildView();
}

void Dataset::setFiltered(bool on)
{
    if (on == m_filtered)
        return;
    m_filtered = on;
    if (active())
        rebuildView();
}

void Dataset::setSort(const QString &text)
{
    m_sortText = text;
    if (!active())
        return;
    resolveSortKeys();
    if (m_state == State::Browse)
        rebuildView();
}

void Dataset::resolveSortKeys()
{
    m_sortKeys.clear();
    for (const QString &part : m_sortText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(QLatin1Char(' '));
        const int c = fieldIndex(words.at(0));
        if (c < 0)
            throw std::invalid_argument("cannot sort by " + words.at(0).toStdString());
        const bool descending =
            words.size() > 1 && words.at(1).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
        m_sortKeys.emplace_back(c, descending);
    }
}

void Dataset::requireActive() const
{
    if (!active())
        throw std::logic_error("dataset " + name().toStdString() + " is not open");
}

void Dataset::requireBrowse() const
{
    requireActive();
    if (m_state != State::Browse)
        throw std::logic_error("dataset " + name().toStdString() + " is being edited");
}

} // namespace bank
