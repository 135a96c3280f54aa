#pragma once

#include <QString>
#include <QStringList>

namespace bank {

class Database;

// What a dataset needs to write the rows of a query back to one table: the query with that table's rowid added
// as a result column, and which result columns are columns of that table.
namespace UpdatableQuery {

// The query with "<table or its alias>.rowid AS <rowidField>" as its last result column. The table must be
// named once in the query's own FROM clause, with or without an alias ("from tab_answ a", "tab_answ as a",
// "from tab_rule r join tab_answ a on ..."). Queries whose rows are not rows of that table are refused with
// std::invalid_argument saying why: DISTINCT, GROUP BY, compound selects (UNION, INTERSECT, EXCEPT), anything but
// a plain SELECT, and a table that is missing from FROM, named there twice or only inside a subquery.
QString withRowId(const QString &sql, const QString &table, const QString &rowidField);

// For every result column of sql, the name of the column of table it shows, or an empty string for a column
// that is computed or comes from another table. The statement is prepared, never run.
QStringList columnOrigins(Database &db, const QString &sql, const QString &table);

} // namespace UpdatableQuery

} // namespace bank
