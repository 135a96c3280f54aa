#pragma once

#include "bank/engine/Database.h"
#include "bank/engine/FilterExpression.h"
#include "bank/engine/LocateIndex.h"
#include "bank/engine/RowWriter.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <string>
#include <vector>

namespace bank {

// A named set of rows read from the bank and held in memory, as the windows work on them: a current record
// addressed by a 1-based record number, fields by case-insensitive name, a filter and a sort that change which
// rows are seen and in which order, and editing that writes one row at a time back to its table by rowid.
//
// A dataset reads either a whole table (setTable) or the rows of a query (setQuery); edits of a query's rows go
// to its update table, whose rowid the query then selects as well. Only the query's columns that show a column
// of that table can be written. Posting inside a transaction registers the dataset with the database, so that a
// rollback reads the rows back and memory never disagrees with the file.
//
// As a data-aware window expects, whatever moves to another row or changes which rows are seen (navigation,
// locate, append, setFilter, setFiltered, setSort, requery) first posts a pending edit. A new row nothing was set
// in is dropped instead, as a blank line a user never typed into. When that post fails, the error reaches the
// caller and the dataset stays where it was, still editing, with nothing lost.
class Dataset : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Dataset)

public:
    enum class State
    {
        Inactive,
        Browse,
        Edit,
        Insert
    };
    enum class Change
    {
        Reset,
        Current,
        Row,
        Removed
    };

    explicit Dataset(Database &db, const QString &name = QString(), QObject *parent = nullptr);
    ~Dataset() override;

    QString name() const { return objectName(); }
    Database &database() const { return m_db; }

    // Source. Changing the source of an open dataset closes it.
    void setTable(const QString &table, const QString &indexFieldNames = QString());
    QString tableName() const { return m_table; }
    // An updatable query names its update table once in its own FROM clause, with or without an alias; DISTINCT,
    // GROUP BY and compound selects are refused (std::invalid_argument naming the dataset).
    void setQuery(const QString &sql, const QVariantList &params = {}, const QString &updateTable = QString());
    QString sql() const { return m_sql; }
    QString updateTable() const { return m_updateTable; }

    // Throws std::invalid_argument when the filter or sort names a field the rows do not have.
    void open();
    void close();   // a pending edit is dropped
    void requery(); // reads the rows again, keeping filter, sort and (where it still exists) the current row
    bool active() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    // Navigation over the rows that pass the filter, in sort order.
    int recordCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.empty(); }
    int recNo() const { return m_view.empty() ? 0 : m_cur + 1; }
    void setRecNo(int recNo);
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }

    // Fields of the current row (of the edit buffer while editing).
    QStringList fieldNames() const { return m_fields; }
    int fieldIndex(const QString &field) const;
    bool hasField(const QString &field) const { return fieldIndex(field) >= 0; }
    QVariant value(const QString &field) const;
    QString text(const QString &field) const { return value(field).toString(); }
    int intValue(const QString &field) const { return value(field).toInt(); }
    bool isNull(const QString &field) const { return value(field).isNull(); }
    // Fields of any seen row, for grids: row is 0-based.
    QVariant valueAt(int row, int column) const;
    qint64 rowIdAt(int row) const;

    // Editing. setValue needs Edit or Insert state. post writes the fields whose value changed, and nothing when
    // none did; a new row gets the fields that were set and the table's defaults for the others.
    void edit();
    void append();
    void setValue(const QString &field, const QVariant &value);
    void post();
    void cancel();
    // Shows values the bank already holds for the current row (an update in SQL computed them) without writing
    // them again; if the transaction rolls back, the dataset reads its rows again. Needs Browse state.
    void showStored(const QStringList &fields, const QVariantList &values);
    void remove(); // refused while editing

    // Moves to the first seen row whose field equals value; false (and no move) when there is none.
    bool locate(const QString &field, const QVariant &value, Qt::CaseSensitivity cs = Qt::CaseSensitive);

    // Throws std::invalid_argument on a text it cannot read and, on an open dataset, on a field it does not have.
    void setFilter(const QString &text);
    QString filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }
    void setSort(const QString &text); // "A1 ASC, B2 DESC"
    QString sort() const { return m_sortText; }

signals:
    // Reset: rows or their order changed wholesale; Current: another row became current; Row: the data of the
    // seen row `row` changed; Removed: the seen row `row` was deleted.
    void changed(bank::Dataset::Change change, int row);

private:
    struct Row
    {
        qint64 rowid = 0;
        std::vector<QVariant> values;
    };

    using SortKeys = std::vector<std::pair<int, bool>>; // field index, descending

    void load();
    void rebuildView();
    void moveTo(int index);
    void postPending();
    void requireActive() const;
    void requireBrowse() const;
    void postInsert();
    void addInsertedRow(Row row);
    void watchRollback();
    const std::vector<QVariant> &currentValues() const;
    void checkFilterFields(const FilterExpression &filter, const QStringList &fields) const;
    SortKeys sortKeysFor(const QString &text, const QStringList &fields) const;
    [[noreturn]] void fail(const std::string &what) const;
    static size_t foldedHash(QStringView name);

    Database &m_db;
    QString m_table;
    QString m_indexFields;
    QString m_sql;
    QString m_selectSql; // m_sql with the update table's rowid
    QVariantList m_params;
    QString m_updateTable;

    State m_state = State::Inactive;
    QStringList m_fields;
    std::vector<size_t> m_fieldHashes;
    RowWriter m_writer;
    int m_rowidColumn = -1;
    std::vector<Row> m_rows;
    std::vector<int> m_view; // seen rows: indexes into m_rows
    int m_cur = -1;          // position in m_view
    bool m_eof = true;
    bool m_bof = true;

    std::vector<QVariant> m_buffer;
    std::vector<bool> m_touched;

    QString m_filterText;
    FilterExpression m_filterExpr;
    bool m_filtered = false;
    QString m_sortText;
    SortKeys m_sortKeys;

    quint64 m_watchedLevel = 0;
    LocateIndex m_locate;
};

} // namespace bank
