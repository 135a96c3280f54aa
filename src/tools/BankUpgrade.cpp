#include "tools/BankUpgrade.h"

#include "bank/domain/Counters.h"
#include "bank/domain/ProgramValues.h"
#include "bank/domain/TDM1.h"
#include "bank/files/Backup.h"
#include "bank/files/BankSettings.h"
#include "tools/UpgradeFile.h"

#include <QHash>
#include <QSet>

#include <stdexcept>

namespace tools {

namespace {

// A row of the file whose key the bank holds with other content.
class Conflict : public std::runtime_error
{
public:
    explicit Conflict(const QString &what) : std::runtime_error(what.toStdString()) {}
};

// A table whose rows the bank may hold already: rows with a new key are added (their counters at zero), rows the
// bank has with the same content are left as they are. The sort key bh is the bank's own business and not
// compared: a file made for the bank carries its parents with the bank's order anyway.
struct MergedTable
{
    QString name;
    QString key;
    QStringList content; // compared with the bank's row of the same key
    QStringList copied;  // taken from the file: the key, the content and the sort key
    QStringList zeroed;  // "column=value" of the counters a new row starts with
};

const QList<MergedTable> &mergedTables()
{
    static const QList<MergedTable> tables = {
        {QStringLiteral("tab_kmmc"),
         QStringLiteral("C1"),
         {QStringLiteral("C1_1"), QStringLiteral("C2"), QStringLiteral("C7"), QStringLiteral("jx")},
         {QStringLiteral("C1"), QStringLiteral("C1_1"), QStringLiteral("C2"), QStringLiteral("C7"),
          QStringLiteral("bh"), QStringLiteral("jx")},
         {QStringLiteral("C3=0"), QStringLiteral("C4=0"), QStringLiteral("D1=0"), QStringLiteral("D2=0"),
          QStringLiteral("C6='0'")}},
        {QStringLiteral("tab_rule"),
         QStringLiteral("ftid"),
         {QStringLiteral("id"), QStringLiteral("sn"), QStringLiteral("n")},
         {QStringLiteral("ftid"), QStringLiteral("id"), QStringLiteral("sn"), QStringLiteral("n")},
         {QStringLiteral("q=0"), QStringLiteral("q1=0"), QStringLiteral("q2=0"), QStringLiteral("q4=0")}},
        {QStringLiteral("tab_fgmc"),
         QStringLiteral("id"),
         {QStringLiteral("n")},
         {QStringLiteral("id"), QStringLiteral("n"), QStringLiteral("bh")},
         {QStringLiteral("q=0"), QStringLiteral("q1=0"), QStringLiteral("q2=0"), QStringLiteral("q4=0")}},
        {QStringLiteral("tab_title"),
         QStringLiteral("A1"),
         {QStringLiteral("a15")},
         {QStringLiteral("A1"), QStringLiteral("a15")},
         {}},
    };
    return tables;
}

const MergedTable &merged(const QString &name)
{
    for (const MergedTable &table : mergedTables())
        if (table.name == name)
            return table;
    throw std::logic_error("no merge rule for " + name.toStdString());
}

QString prefixed(const QString &alias, const QStringList &columns)
{
    QStringList out;
    for (const QString &column : columns)
        out << alias + QLatin1Char('.') + column;
    return out.join(QLatin1Char(','));
}

void mergeRows(bank::Database &db, const MergedTable &t)
{
    const QString upg = UpgradeFile::schema();
    QStringList same;
    for (const QString &column : t.content)
        same << QStringLiteral("b.%1 IS u.%1").arg(column);
    const QVariant clash = db.scalar(QStringLiteral("SELECT u.%1 FROM %2.%3 u JOIN main.%3 b ON b.%1 = u.%1 "
                                                    "WHERE NOT (%4) LIMIT 1")
                                         .arg(t.key, upg, t.name, same.join(QStringLiteral(" AND "))));
    if (clash.isValid())
        throw Conflict(QStringLiteral("%1 %2 is in the bank with other content").arg(t.name, clash.toString()));

    QStringList columns = t.copied;
    QStringList values{prefixed(QStringLiteral("u"), t.copied)};
    for (const QString &zero : t.zeroed) {
        columns << zero.section(QLatin1Char('='), 0, 0);
        values << zero.section(QLatin1Char('='), 1);
    }
    db.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM %4.%1 u "
                           "WHERE NOT EXISTS (SELECT 1 FROM main.%1 b WHERE b.%5 = u.%5)")
                .arg(t.name, columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')), upg, t.key));
}

QStringList pointColumns()
{
    QStringList columns;
    for (int k = 3; k <= 12; ++k)
        columns << QStringLiteral("k%1").arg(k);
    return columns;
}

// Every question of the file is new to the bank (an id it has fails the insert): its text, then the question
// with the candidate's columns left empty and the state every selection takes.
void appendQuestions(bank::Database &db)
{
    const QString upg = UpgradeFile::schema();
    // A text for a question the bank has, even one without a text row, would change that question.
    const QVariant known = db.scalar(
        QStringLiteral("SELECT e.a1 FROM %1.tab_exer e JOIN main.tab_answ a ON a.a1 = e.a1 LIMIT 1").arg(upg));
    if (known.isValid())
        throw Conflict(QStringLiteral("the file brings a text for the bank's question %1").arg(known.toString()));
    db.exec(QStringLiteral("INSERT INTO main.tab_exer (a1,a15,jx) SELECT a1,a15,jx FROM %1.tab_exer").arg(upg));
    const QString columns =
        QStringLiteral("a1,a2,a2_1,") + pointColumns().join(QLatin1Char(',')) + QStringLiteral(",a10,a13,xx");
    db.exec(
        QStringLiteral("INSERT INTO main.tab_answ (%1,f1,ecount) SELECT %1,0,0 FROM %2.tab_answ").arg(columns, upg));
}

void addToCounter(bank::Database &db, const QString &table, const QString &counter, const QString &key,
                  const QHash<QString, qint64> &added)
{
    const QString sql =
        QStringLiteral("UPDATE main.%1 SET %2=%3+? WHERE %4=?").arg(table, counter, bank::counterSql(counter), key);
    for (auto it = added.constBegin(); it != added.constEnd(); ++it)
        db.exec(sql, {it.value(), it.key()});
}

// The file's questions counted into the chapters above them and into their points, as entering them one by one
// would have: every prefix of the chapter code, each point, and each outline group and heading once a question.
void countNewQuestions(bank::Database &db)
{
    QHash<QString, qint64> chapters, points, nodes;
    bank::Statement questions(db, QStringLiteral("SELECT a10,%1 FROM %2.tab_answ")
                                      .arg(pointColumns().join(QLatin1Char(',')), UpgradeFile::schema()));
    while (questions.step()) {
        const QString chapter = questions.value(0).toString();
        for (qsizetype length = chapter.size(); length >= 1; --length)
            ++chapters[chapter.left(length)];
        QStringList named;
        for (int column = 1; column < questions.columnCount(); ++column)
            named << questions.value(column).toString();
        const bank::PointLists lists = bank::PointLists::fromPoints(named);
        for (const QString &point : QSet<QString>(lists.points.begin(), lists.points.end()))
            ++points[point];
        QSet<QString> outline(lists.nodes6.begin(), lists.nodes6.end());
        outline.unite(QSet<QString>(lists.nodes2.begin(), lists.nodes2.end()));
        for (const QString &node : outline)
            ++nodes[node];
    }
    addToCounter(db, QStringLiteral("tab_kmmc"), QStringLiteral("C3"), QStringLiteral("C1"), chapters);
    addToCounter(db, QStringLiteral("tab_rule"), QStringLiteral("q"), QStringLiteral("ftid"), points);
    addToCounter(db, QStringLiteral("tab_fgmc"), QStringLiteral("q"), QStringLiteral("id"), nodes);
}

} // namespace

void CopyUpgradeRows(bank::Database &db, const UpgradeFile &file)
{
    bank::Transaction tx(db);
    mergeRows(db, merged(QStringLiteral("tab_kmmc")));
    appendQuestions(db);
    mergeRows(db, merged(QStringLiteral("tab_rule")));
    mergeRows(db, merged(QStringLiteral("tab_fgmc")));
    // A case question shows its stem above it: the stems come along.
    if (file.hasStems())
        mergeRows(db, merged(QStringLiteral("tab_title")));
    countNewQuestions(db);
    db.exec(QStringLiteral("INSERT INTO main.tab_sj (sjbs,cpbs) VALUES (?,?)"), {file.upgradeId(), file.productId()});
    tx.commit();
}

namespace {

bool bankHas(bank::Database &db, const QString &column, const QString &value)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM main.tab_sj WHERE %1=?").arg(column), {value}).toInt() > 0;
}

UpgradeNotice failed()
{
    return {QStringLiteral("提示"), QStringLiteral("升级失败！"), 2, false};
}

} // namespace

UpgradeNotice ApplyUpgrade(bank::TDM1 &dm, const QString &path)
{
    const QString file = path.trimmed();
    if (file.isEmpty())
        return {QStringLiteral("提示"), QStringLiteral("请点击文件夹按钮选择升级文件！"), 1, false};

    bank::Database &db = dm.ADOCn1;
    UpgradeFile upgrade(db);
    QString why;
    if (!upgrade.open(file, &why)) {
        qWarning("upgrade: refused: %s", qPrintable(why));
        return {QStringLiteral("错误"), QStringLiteral("无法打开升级文件！"), 2, false};
    }
    try {
        if (!bankHas(db, QStringLiteral("cpbs"), upgrade.productId()))
            return {QStringLiteral("提示"), QStringLiteral("升级文件不属于本软件！"), 1, false};
        if (bankHas(db, QStringLiteral("sjbs"), upgrade.upgradeId()))
            return {QStringLiteral("提示"), QStringLiteral("您已升级过了！"), 1, false};

        dm.RequireSoundBank();
        const bank::BackupResult backup =
            bank::takeBackup(db.path(), bank::bankKey(bank::pv().DataPath), bank::BackupKind::Upgrade);
        if (backup.bankDamaged)
            dm.ReportDamage(QStringLiteral("the copy before an upgrade found the bank damaged: ") + backup.reason);
        if (backup.status != bank::BackupResult::Status::Taken) {
            qWarning("upgrade: no copy of the bank could be taken first, so nothing was changed: %s",
                     qPrintable(backup.reason));
            return failed();
        }
        CopyUpgradeRows(db, upgrade);
    } catch (const std::exception &e) {
        qWarning("upgrade: %s failed, the bank is unchanged: %s", qPrintable(file), e.what());
        return failed();
    }
    qInfo("upgrade: applied %s (%s)", qPrintable(upgrade.upgradeId()), qPrintable(file));
    upgrade.close();
    dm.RequeryOpenDatasets();
    return {QStringLiteral("提示"), QStringLiteral("升级成功！"), 0, true};
}

} // namespace tools
