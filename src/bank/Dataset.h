#pragma once

#include "bank/Database.h"
#include "bank/FilterExpression.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <map>
#include <vector>

namespace bank {

// A named set of rows read from the bank and held in memory, as the windows work on them: a current record
// addressed by a 1-based record number, fields by case-insensitive name, a filter and a sort that change which
// rows are seen and in which order, and editing that writes one row at a time back to its table by rowid.
//
// A dataset reads either a whole table (setTable) or the rows of a query (setQuery); edits of a query's rows go
// to its update table, whose rowid the query then selects as well. Posting inside a transaction registers the
// dataset with the database, so that a rollback reads the rows back and memory never disagrees with the file.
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
    void setQuery(const QString &sql, const QVariantList &params = {}, const QString &updateTable = QString());
    QString sql() const { return m_sql; }
    QString updateTable() const { return m_updateTable; }

    void open();
    void close();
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

    // Editing. setValue needs Edit or Insert state.
    void edit();
    void append();
    void setValue(const QString &field, const QVariant &value);
    void post();
    void cancel();
    void remove();

    // Moves to the first seen row whose field equals value; false (and no move) when there is none.
    bool locate(const QString &field, const QVariant &value, Qt::CaseSensitivity cs = Qt::CaseSensitive);

    void setFilter(const QString &text); // throws std::invalid_argument on a text it cannot read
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

    void load();
    void rebuildView();
    void moveTo(int index);
    void requireActive() const;
    void requireBrowse() const;
    QString writeTable() const;
    void watchRollback();
    const std::vector<QVariant> &currentValues() const;
    struct LocateIndex
    {
        bool valid = false;
        bool usable = true;
        int column = -1;
        Qt::CaseSensitivity cs = Qt::CaseSensitive;
        QHash<QString, int> first; // key -> first seen position holding it
    };
    const LocateIndex &locateIndex(int column, Qt::CaseSensitivity cs);
    void resolveSortKeys();
    static size_t foldedHash(QStringView name);

    Database &m_db;
    QString m_table;
    QString m_indexFields;
    QString m_sql;
    QVariantList m_params;
    QString m_updateTable;

    State m_state = State::Inactive;
    QStringList m_fields;
    std::vector<size_t> m_fieldHashes;
    std::map<std::vector<bool>, QString> m_updateSql; // UPDATE text per set of changed fields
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
    std::vector<std::pair<int, bool>> m_sortKeys; // field index, descending

    quint64 m_watchedLevel = 0;
    LocateIndex m_locate;
};

} // namespace bank
