#pragma once

#include <QString>
#include <QStringList>

namespace bank {

class Database;

namespace Schema {

// The fixed tables of a bank. Only the bank builder and tests create them; the program never does.
QStringList fixedTableNames();
void createFixedTables(Database &db);

// Paper tables are only ever "tab_exam" followed by a number; any other name is refused before it is used as an
// identifier.
bool isPaperTableName(const QString &name);
QString paperTableName(int number);
// The statement that creates a paper table; throws std::invalid_argument for a name that is not a paper name.
// A paper's columns are declared as the same columns of the question table.
QString paperTableSql(const QString &name);
// The columns of a paper table, in order.
QStringList paperColumns();

// The columns of the question table, in order; practice and exam selections read them all.
QStringList questionColumns();

} // namespace Schema
} // namespace bank
