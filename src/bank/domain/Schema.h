#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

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

// Makes the indexes the program reads by in a bank made before they were part of every bank (a new bank has them
// from the start): the questions by type, chapter and state, which a paper's draw reads alone, and the
// questions marked in the current run (e2_1 not empty), which a new run clears, and the knowledge points' groups,
// ids, question counts and titles, which the readiness reads without the points' texts stored in the same rows. Each
// is made once, in one pass.
void ensureIndexes(Database &db);

// The questions of a chapter and every chapter under it (their code a10 begins with the chapter's code), as a
// condition the chapter index serves: from the code up to the next code of its length, so that "01" takes "01" ..
// "01zzzz" and stops before "02". Appends its values to `values`. An empty code takes every question with a chapter.
QString chapterCondition(const QString &code, QVariantList &values);

} // namespace Schema
} // namespace bank
