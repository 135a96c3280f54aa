#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <string>
#include <vector>

namespace bank {

class Database;

// Writes a dataset's rows back to their table by rowid: only the fields it is given, each to the table column the
// field shows. Fields are addressed by their position in the dataset's rows.
class RowWriter
{
public:
    // The fields of an edited row whose value the buffer changes. Only touched fields are compared, so a large
    // value nobody set is never looked at; a value of another kind than the row's counts as a change, since the
    // column's type decides how the engine keeps it.
    static std::vector<bool> changedFields(const std::vector<bool> &touched, const std::vector<QVariant> &row,
                                           const std::vector<QVariant> &buffer);

    // table empty: the rows cannot be written. columns: per field, the table column it shows or empty.
    void reset(const std::string &dataset, const QString &table, const QStringList &fields, const QStringList &columns);

    // Each throws std::logic_error naming the dataset when the rows or one of the fields cannot be written.
    void update(Database &db, qint64 rowid, const std::vector<bool> &fields, const std::vector<QVariant> &values);
    qint64 insert(Database &db, const std::vector<bool> &fields, const std::vector<QVariant> &values);
    // Fills the fields not in `fields` from the row as the table holds it (what the engine put into a new row).
    void readBack(Database &db, qint64 rowid, const std::vector<bool> &fields, std::vector<QVariant> &values) const;
    void remove(Database &db, qint64 rowid);

private:
    QString table() const;
    QStringList columnsOf(const std::vector<bool> &fields) const;
    [[noreturn]] void fail(const std::string &what) const;

    std::string m_dataset;
    QString m_table;
    QStringList m_fields;
    QStringList m_columns;
    std::map<std::vector<bool>, QString> m_updateSql; // UPDATE text per set of changed fields
};

} // namespace bank
