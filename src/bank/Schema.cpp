#include "bank/Schema.h"

#include "bank/Database.h"

#include <QRegularExpression>

#include <stdexcept>

namespace bank::Schema {

namespace {

// Text types as the bank declares them. Ids compare without regard to case, as the bank always has.
const char *kFixedTables = R"SQL(
CREATE TABLE tab_answ (
  a1 TEXT(20) NOT NULL PRIMARY KEY COLLATE NOCASE,
  a2 TEXT(100), a2_1 SMALLINT,
  k3 TEXT(12), k4 TEXT(12), k5 TEXT(12), k6 TEXT(12), k7 TEXT(12),
  k8 TEXT(12), k9 TEXT(12), k10 TEXT(12), k11 TEXT(12), k12 TEXT(12),
  a10 TEXT(6), a13 SMALLINT, a14 TEXT,
  e1 TEXT, e2 TEXT(100), e2_1 TEXT(100), e3 SMALLINT, e4 SMALLINT,
  f1 SMALLINT DEFAULT 0, xx INTEGER, csbs TEXT(2), ecount INTEGER DEFAULT 0);
CREATE INDEX tab_answ_a10 ON tab_answ (a10);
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
    Transaction tx(db);
    db.execScript(QString::fromUtf8(kFixedTables));
    tx.commit();
}

bool isPaperTableName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^tab_exam[1-9][0-9]{0,8}$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

QString paperTableName(int number)
{
    return QStringLiteral("tab_exam") + QString::number(number);
}

QStringList paperColumns()
{
    return {QStringLiteral("A1"),  QStringLiteral("A2"),  QStringLiteral("A2_1"), QStringLiteral("K3"),
            QStringLiteral("K4"),  QStringLiteral("K5"),  QStringLiteral("K6"),   QStringLiteral("K7"),
            QStringLiteral("K8"),  QStringLiteral("K9"),  QStringLiteral("K10"),  QStringLiteral("K11"),
            QStringLiteral("K12"), QStringLiteral("A10"), QStringLiteral("A13"),  QStringLiteral("A14"),
            QStringLiteral("E1"),  QStringLiteral("E2"),  QStringLiteral("E2_1"), QStringLiteral("E3"),
            QStringLiteral("E4"),  QStringLiteral("jx"),  QStringLiteral("csbs"), QStringLiteral("F1")};
}

QString paperTableSql(const QString &name)
{
    if (!isPaperTableName(name))
        throw std::invalid_argument("not a paper table name: " + name.toStdString());
    return QStringLiteral("CREATE TABLE %1 (A1 TEXT(20) NOT NULL PRIMARY KEY COLLATE NOCASE, A2 TEXT(100), "
                          "A2_1 SMALLINT, K3 TEXT(12), K4 TEXT(12), K5 TEXT(12), K6 TEXT(12), K7 TEXT(12), "
                          "K8 TEXT(12), K9 TEXT(12), K10 TEXT(12), K11 TEXT(12), K12 TEXT(12), A10 TEXT(6), "
                          "A13 SMALLINT, A14 TEXT, E1 TEXT, E2 TEXT(100), E2_1 TEXT(100), E3 SMALLINT, E4 SMALLINT, "
                          "jx BLOB, csbs TEXT(2), F1 SMALLINT)")
        .arg(quoteIdentifier(name));
}

QStringList questionColumns()
{
    return {QStringLiteral("a1"),    QStringLiteral("a2"),  QStringLiteral("a2_1"), QStringLiteral("k3"),
            QStringLiteral("k4"),    QStringLiteral("k5"),  QStringLiteral("k6"),   QStringLiteral("k7"),
            QStringLiteral("k8"),    QStringLiteral("k9"),  QStringLiteral("k10"),  QStringLiteral("k11"),
            QStringLiteral("k12"),   QStringLiteral("a10"), QStringLiteral("a13"),  QStringLiteral("a14"),
            QStringLiteral("e1"),    QStringLiteral("e2"),  QStringLiteral("e2_1"), QStringLiteral("e3"),
            QStringLiteral("e4"),    QStringLiteral("f1"),  QStringLiteral("xx"),   QStringLiteral("csbs"),
            QStringLiteral("ecount")};
}

} // namespace bank::Schema
