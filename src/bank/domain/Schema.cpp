/*
 * Builds the SQL for a bank's fixed tables and its paper tables from column lists kept here,
 * checks paper table names before they become identifiers, and makes the indexes and chapter range
 * condition that selections use. A paper column's declaration is looked up from the question
 * columns by name, ignoring case, with jx the only column of its own, so both tables stay declared
 * alike. fixedTableNames names the same fifteen tables the creation script makes.
 */
#include "bank/domain/Schema.h"

#include "bank/engine/Database.h"

#include <QRegularExpression>

#include <stdexcept>

namespace bank::Schema {

namespace {

// A column's name and the text that follows it in CREATE TABLE; both point to string literals.
struct Column
{
    const char *name;
    const char *declaration;
};

// The question table's columns in order. Ids compare without regard to case, as the bank always has.
constexpr Column kQuestionColumns[] = {
    {"a1", "TEXT(20) NOT NULL PRIMARY KEY COLLATE NOCASE"},
    {"a2", "TEXT(100)"},
    {"a2_1", "SMALLINT"},
    {"k3", "TEXT(12)"},
    {"k4", "TEXT(12)"},
    {"k5", "TEXT(12)"},
    {"k6", "TEXT(12)"},
    {"k7", "TEXT(12)"},
    {"k8", "TEXT(12)"},
    {"k9", "TEXT(12)"},
    {"k10", "TEXT(12)"},
    {"k11", "TEXT(12)"},
    {"k12", "TEXT(12)"},
    {"a10", "TEXT(6)"},
    {"a13", "SMALLINT"},
    {"a14", "TEXT"},
    {"e1", "TEXT"},
    {"e2", "TEXT(100)"},
    {"e2_1", "TEXT(100)"},
    {"e3", "SMALLINT"},
    {"e4", "SMALLINT"},
    {"f1", "SMALLINT DEFAULT 0"},
    {"xx", "INTEGER"},
    {"csbs", "TEXT(2)"},
    {"ecount", "INTEGER DEFAULT 0"},
};

// A paper holds copies of question rows with the question's explanation, so its columns are declared as the
// question table's are; only the explanation is its own.
constexpr const char *kPaperColumnNames[] = {"A1", "A2", "A2_1", "K3",  "K4",  "K5",  "K6",   "K7",
                                             "K8", "K9", "K10",  "K11", "K12", "A10", "A13",  "A14",
                                             "E1", "E2", "E2_1", "E3",  "E4",  "jx",  "csbs", "F1"};
// Checked first, since the question table has no jx column.
constexpr Column kPaperExplanation = {"jx", "BLOB"};

// A paper column in neither list throws logic_error, so a name added to kPaperColumnNames without
// a declaration fails at the first paperTableSql call.
QString declarationOf(const char *paperColumn)
{
    const QLatin1String name(paperColumn);
    if (name == QLatin1String(kPaperExplanation.name))
        return QLatin1String(kPaperExplanation.declaration);
    for (const Column &c : kQuestionColumns)
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return QLatin1String(c.declaration);
    throw std::logic_error(std::string("paper column without a declaration: ") + paperColumn);
}

QString columnList(const QStringList &declarations)
{
    return QLatin1Char('(') + declarations.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString questionTableSql()
{
    QStringList declarations;
    for (const Column &c : kQuestionColumns)
        declarations << QLatin1String(c.name) + QLatin1Char(' ') + QLatin1String(c.declaration);
    // Ends with ';' because it is joined ahead of kOtherFixedTables into one script.
    return QStringLiteral("CREATE TABLE tab_answ ") + columnList(declarations) + QLatin1Char(';');
}

// Every fixed table but the question table, whose statement is made from its column list.
const char *kOtherFixedTables = R"SQL(
CREATE INDEX tab_answ_a10 ON tab_answ (a10);
CREATE INDEX tab_answ_draw ON tab_answ (a13, a10, f1);
CREATE INDEX tab_answ_marked ON tab_answ (e2_1) WHERE e2_1 <> '';
CREATE TABLE tab_exer (a1 TEXT(20) NOT NULL PRIMARY KEY COLLATE NOCASE, a15 BLOB, jx BLOB);
CREATE TABLE tab_title (A1 TEXT(20) NOT NULL PRIMARY KEY COLLATE NOCASE, a15 BLOB);
CREATE TABLE tab_tx1 (A1 INTEGER NOT NULL PRIMARY KEY, B1 TEXT, B2 INTEGER, B3 REAL, time REAL);
CREATE TABLE tab_tx2 (A1 INTEGER NOT NULL PRIMARY KEY, B1 TEXT, B2 INTEGER, B3 REAL, time REAL);
CREATE TABLE tab_tx3 (A1 INTEGER NOT NULL PRIMARY KEY, B1 TEXT, B2 INTEGER, B3 REAL, time REAL);
CREATE TABLE tab_tx4 (A1 INTEGER NOT NULL PRIMARY KEY, B1 TEXT, B2 INTEGER, B3 REAL, time REAL);
CREATE TABLE tab_tx5 (A1 INTEGER NOT NULL PRIMARY KEY, B1 TEXT, B2 INTEGER, B3 REAL, time REAL);
CREATE TABLE tab_kmmc (
  C1 TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, C1_1 TEXT, C2 TEXT,
  C3 INTEGER DEFAULT 0, C4 INTEGER DEFAULT 0, D1 INTEGER DEFAULT 0, D2 INTEGER DEFAULT 0,
  C6 TEXT DEFAULT '0', C7 TEXT, bh INTEGER, jx TEXT);
CREATE TABLE tab_rule (
  ftid TEXT(12) NOT NULL PRIMARY KEY COLLATE NOCASE, id TEXT COLLATE NOCASE, sn TEXT, n BLOB,
  q INTEGER DEFAULT 0, q1 INTEGER DEFAULT 0, q2 INTEGER DEFAULT 0, q4 INTEGER DEFAULT 0);
CREATE INDEX tab_rule_id ON tab_rule (id);
CREATE INDEX tab_rule_key ON tab_rule (id, ftid, q, sn);
CREATE TABLE tab_fgmc (
  id TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, n TEXT, bh INTEGER,
  q INTEGER DEFAULT 0, q1 INTEGER DEFAULT 0, q2 INTEGER DEFAULT 0, q4 INTEGER DEFAULT 0);
CREATE TABLE tab_rz (
  A1 TEXT NOT NULL PRIMARY KEY,
  A2 INTEGER DEFAULT 0, A3 INTEGER DEFAULT 0, B1 INTEGER DEFAULT 0, B2 INTEGER DEFAULT 0, A4 TEXT, D1 TEXT);
CREATE TABLE tab_plan (
  PlanMark INTEGER, PlanAmount INTEGER, PlanTime INTEGER, ExamDate TEXT, LeastMark INTEGER, ExamTime INTEGER);
CREATE TABLE tab_cj (A1 TEXT COLLATE NOCASE, A3 TEXT, A3_1 INTEGER, D1 TEXT, A6 REAL, D2 TEXT);
CREATE TABLE tab_sj (sjbs TEXT, cpbs TEXT);
)SQL";

} // namespace

QStringList fixedTableNames()
{
    return {QStringLiteral("tab_answ"), QStringLiteral("tab_exer"), QStringLiteral("tab_title"),
            QStringLiteral("tab_tx1"),  QStringLiteral("tab_tx2"),  QStringLiteral("tab_tx3"),
            QStringLiteral("tab_tx4"),  QStringLiteral("tab_tx5"),  QStringLiteral("tab_kmmc"),
            QStringLiteral("tab_rule"), QStringLiteral("tab_fgmc"), QStringLiteral("tab_rz"),
            QStringLiteral("tab_plan"), QStringLiteral("tab_cj"),   QStringLiteral("tab_sj")};
}

void createFixedTables(Database &db)
{
    // The whole script runs inside one transaction, committed only after every statement has run.
    Transaction tx(db);
    db.execScript(questionTableSql() + QString::fromUtf8(kOtherFixedTables));
    tx.commit();
}

bool isPaperTableName(const QString &name)
{
    // The whole name: "$" alone would also match before a final line break.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("tab_exam[1-9][0-9]{0,8}")),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

QString paperTableName(int number)
{
    // Takes the number as given; 0 yields "tab_exam0", which isPaperTableName refuses.
    return QStringLiteral("tab_exam") + QString::number(number);
}

QStringList paperColumns()
{
    // Names only, in declaration order; jx is among them.
    QStringList names;
    for (const char *name : kPaperColumnNames)
        names << QLatin1String(name);
    return names;
}

QString paperTableSql(const QString &name)
{
    // The name is checked here because it goes into the statement's text, quoted by
    // quoteIdentifier.
    if (!isPaperTableName(name))
        throw std::invalid_argument("not a paper table name: " + name.toStdString());
    QStringList declarations;
    for (const char *column : kPaperColumnNames)
        declarations << QLatin1String(column) + QLatin1Char(' ') + declarationOf(column);
    return QStringLiteral("CREATE TABLE ") + quoteIdentifier(name) + QLatin1Char(' ') + columnList(declarations);
}

QStringList questionColumns()
{
    // Names only, in declaration order, without their declarations.
    QStringList names;
    for (const Column &c : kQuestionColumns)
        names << QLatin1String(c.name);
    return names;
}

void ensureIndexes(Database &db)
{
    // IF NOT EXISTS leaves a bank that already has these indexes unchanged, so this can run at
    // every connect.
    db.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS tab_answ_draw ON tab_answ (a13, a10, f1); "
                                 "CREATE INDEX IF NOT EXISTS tab_answ_marked ON tab_answ (e2_1) WHERE e2_1 <> ''; "
                                 "CREATE INDEX IF NOT EXISTS tab_rule_key ON tab_rule (id, ftid, q, sn)"));
}

QString chapterCondition(const QString &code, QVariantList &values)
{
    // No values are appended for an empty code.
    if (code.isEmpty())
        return QStringLiteral("a10 IS NOT NULL");
    QString after = code;
    // The last character is raised by one code unit: "01" gives the upper bound "02", so "01",
    // "015" and "01zz" fall in the range and "02" does not.
    after.back() = QChar(after.back().unicode() + 1);
    values << code << after;
    return QStringLiteral("a10 >= ? AND a10 < ?");
}

} // namespace bank::Schema
