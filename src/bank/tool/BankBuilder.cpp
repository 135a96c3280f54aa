#include "bank/tool/BankBuilder.h"

#include "bank/domain/Schema.h"
#include "bank/engine/BankFiles.h"
#include "bank/engine/Database.h"
#include "platform/files/PrivateFiles.h"
#include "platform/rtf/RtfWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <stdexcept>

namespace banktool {

using bank::Database;
using bank::Statement;

namespace {

QVariant richText(const QString &markup)
{
    return markup.trimmed().isEmpty() ? QVariant() : QVariant(richtext::markupToRtf(markup.trimmed()));
}

// The counters a source implies: questions at and below each chapter, questions naming each point, and
// questions naming at least one point below each outline row.
struct Counts
{
    QHash<QString, int> chapters;
    QHash<QString, int> points;
    QHash<QString, int> outline;
};

Counts countQuestions(const BankSource &source)
{
    Counts counts;
    for (const Question &q : source.questions) {
        for (const ChapterRow &c : source.chapters)
            if (q.chapter.startsWith(c.code))
                ++counts.chapters[c.code];
        QSet<QString> nodes;
        for (const QString &p : q.points) {
            ++counts.points[p];
            for (const OutlineRow &o : source.outline)
                if (p.startsWith(o.id))
                    nodes.insert(o.id);
        }
        for (const QString &node : nodes)
            ++counts.outline[node];
    }
    return counts;
}

// The display order (bh) of the chapter and outline rows: the order of the source, or, for an upgrade made for a
// base, the base's order for the rows it has and places after all of the base's rows for new ones.
struct Orders
{
    QHash<QString, int> chapters;
    QHash<QString, int> outline;
};

template <typename Row> QHash<QString, int> orderOf(const QList<Row> &rows, const QList<Row> *base, QString Row::*key)
{
    QHash<QString, int> order;
    if (base)
        for (const Row &row : *base)
            order.insert(row.*key, int(order.size()) + 1);
    int next = int(order.size());
    for (const Row &row : rows)
        if (!order.contains(row.*key))
            order.insert(row.*key, ++next);
    return order;
}

Orders ordersFor(const BankSource &source, const BankSource *base)
{
    return {orderOf(source.chapters, base ? &base->chapters : nullptr, &ChapterRow::code),
            orderOf(source.outline, base ? &base->outline : nullptr, &OutlineRow::id)};
}

void writeContent(Database &db, const BankSource &source, bool withSubjects, const Orders &orders)
{
    const Counts counts = countQuestions(source);

    Statement kmmc(db, QStringLiteral("INSERT INTO tab_kmmc (C1,C1_1,C2,C3,C4,D1,D2,C6,C7,bh,jx) "
                                      "VALUES (?,?,?,?,0,0,0,'0',?,?,?)"));
    for (const ChapterRow &c : source.chapters) {
        if (!withSubjects && c.code.size() <= 2)
            continue;
        kmmc.bindAll({c.code, c.hint, c.name, counts.chapters.value(c.code),
                      c.chart ? QVariant(QStringLiteral("0")) : QVariant(), orders.chapters.value(c.code),
                      c.guide.isEmpty() ? QVariant() : QVariant(c.guide)});
        kmmc.exec();
    }

    Statement fgmc(db, QStringLiteral("INSERT INTO tab_fgmc (id,n,bh,q,q1,q2,q4) VALUES (?,?,?,?,0,0,0)"));
    for (const OutlineRow &o : source.outline) {
        fgmc.bindAll({o.id, o.name, orders.outline.value(o.id), counts.outline.value(o.id)});
        fgmc.exec();
    }
    Statement rule(db, QStringLiteral("INSERT INTO tab_rule (ftid,id,sn,n,q,q1,q2,q4) VALUES (?,?,?,?,?,0,0,0)"));
    for (const Point &p : source.points) {
        rule.bindAll({p.id, p.id.left(6), p.title, richText(p.text), counts.points.value(p.id)});
        rule.exec();
    }

    Statement answ(db, QStringLiteral("INSERT INTO tab_answ (a1,a2,a2_1,k3,k4,k5,k6,k7,k8,k9,k10,k11,k12,a10,a13,"
                                      "f1,xx,ecount) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,?,0)"));
    Statement exer(db, QStringLiteral("INSERT INTO tab_exer (a1,a15,jx) VALUES (?,?,?)"));
    for (const Question &q : source.questions) {
        QVariantList values{q.id, q.answer, q.options};
        for (int k = 0; k < 10; ++k)
            values << (k < q.points.size() ? QVariant(q.points.at(k)) : QVariant());
        values << q.chapter << q.type << q.order;
        answ.bindAll(values);
        answ.exec();
        exer.bindAll({q.id, richText(q.text), richText(q.explanation)});
        exer.exec();
    }
    Statement stem(db, QStringLiteral("INSERT INTO tab_title (A1,a15) VALUES (?,?)"));
    for (const Stem &s : source.stems)
        stem.bindAll({s.id, richText(s.text)}).exec();
}

// An upgrade made for a base must fit it: rows the base has are carried unchanged (the program skips them), and
// no question or stem id of the base is used again (the program would refuse the whole upgrade).
void checkAgainstBase(const BankSource &source, const BankSource &base)
{
    QStringList problems;
    for (const ChapterRow &c : source.chapters)
        for (const ChapterRow &b : base.chapters)
            if (c.code.size() > 2 && c.code == b.code && // subject rows are not part of an upgrade
                (c.name != b.name || c.hint != b.hint || c.guide != b.guide || c.chart != b.chart))
                problems << QStringLiteral("chapter %1 differs from the base's").arg(c.code);
    for (const OutlineRow &o : source.outline)
        for (const OutlineRow &b : base.outline)
            if (o.id == b.id && o.name != b.name)
                problems << QStringLiteral("outline row %1 differs from the base's").arg(o.id);
    for (const Point &p : source.points)
        for (const Point &b : base.points)
            if (p.id == b.id && (p.title != b.title || p.text != b.text))
                problems << QStringLiteral("knowledge point %1 differs from the base's").arg(p.id);
    QSet<QString> baseIds;
    for (const Question &q : base.questions)
        baseIds.insert(q.id.toLower());
    for (const Stem &s : base.stems)
        baseIds.insert(s.id.toLower());
    for (const Question &q : source.questions)
        if (baseIds.contains(q.id.toLower()))
            problems << QStringLiteral("%1:%2: question id %3 is in the base").arg(q.file).arg(q.line).arg(q.id);
    for (const Stem &s : source.stems)
        if (baseIds.contains(s.id.toLower()))
            problems << QStringLiteral("stem id %1 is in the base").arg(s.id);
    if (!problems.isEmpty())
        throw std::runtime_error(problems.join(QLatin1Char('\n')).toStdString());
}

QString temporaryBeside(const QString &out)
{
    return out + QStringLiteral(".building");
}

void prepareTarget(const QString &out, bool replace)
{
    if (QFileInfo::exists(out) && !replace)
        throw bank::FileError(bank::FileError::Kind::Other, out,
                              QStringLiteral("exists; it is left as it is (use --force to replace it)"));
    for (const QString &suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(temporaryBeside(out) + suffix);
}

// An upgrade file is nobody's bank: it simply takes the place of an older one.
void moveIntoPlace(const QString &temp, const QString &out)
{
    if (QFileInfo::exists(out) && !QFile::remove(out))
        throw bank::FileError(bank::FileError::Kind::ReadOnly, out, QStringLiteral("cannot replace it"));
    if (!QFile::rename(temp, out))
        throw bank::FileError(bank::FileError::Kind::Other, out, QStringLiteral("cannot write it"));
}

// The file and the journals the engine has opened beside it so far (later ones take the file's mode).
void makeBankPrivate(const QString &file)
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        if ((suffix.isEmpty() || QFileInfo::exists(file + suffix)) && !files::makePrivate(file + suffix))
            throw bank::FileError(bank::FileError::Kind::Other, file + suffix,
                                  QStringLiteral("cannot make it private (mode 0600)"));
}

// Leaves a single file behind: no write-ahead log beside it.
void finish(Database &db)
{
    db.scalar(QStringLiteral("PRAGMA journal_mode=DELETE"));
    db.close();
}

} // namespace

// Builds a new database file beside `out` with `fill` in one transaction and moves it into place only when
// complete, so a failed build never leaves half a bank where a bank is expected. A bank is only replaced while
// no program has it open, and the old bank's journal never meets the new file.
void writeAtomically(const QString &out, const QByteArray &key, bool replace, Target target,
                     const std::function<void(Database &)> &fill)
{
    prepareTarget(out, replace);
    const QString temp = temporaryBeside(out);
    try {
        Database db;
        db.open(temp, key, Database::OpenMode::Create);
        // A bank is the candidate's alone, before anything is written into it. An upgrade file is made to be
        // handed on.
        if (target == Target::Bank)
            makeBankPrivate(temp);
        bank::Schema::createFixedTables(db);
        bank::Transaction tx(db);
        fill(db);
        tx.commit();
        finish(db);
        if (target == Target::Bank)
            bank::BankFiles::replaceBank(temp, out);
        else
            moveIntoPlace(temp, out);
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
}

void buildBank(const BankSource &source, const QString &out, const QByteArray &key, const QDate &buildDay, bool replace)
{
    writeAtomically(out, key, replace, Target::Bank, [&](Database &db) {
        writeContent(db, source, true, ordersFor(source, nullptr));
        for (const Subject &subject : source.subjects) {
            Statement type(
                db, QStringLiteral("INSERT INTO tab_tx%1 (A1,B1,B2,B3,time) VALUES (?,?,?,?,?)").arg(subject.number));
            for (const TypeRow &t : subject.types)
                type.bindAll({t.code, t.name, t.perPaper, t.marks, t.minutes}).exec();
        }
        const Plan &plan = source.plan;
        db.exec(QStringLiteral("INSERT INTO tab_plan (PlanMark,PlanAmount,PlanTime,ExamDate,LeastMark,ExamTime) "
                               "VALUES (?,?,?,?,?,?)"),
                {plan.mark, plan.amount, plan.minutes, buildDay.addMonths(plan.examAfterMonths).toString(Qt::ISODate),
                 plan.leastMark, plan.examSeconds});
        db.exec(QStringLiteral("INSERT INTO tab_sj (sjbs,cpbs) VALUES (?,?)"), {source.release, source.productId});
    });
}

void keepUpgradeTables(Database &db)
{
    // The same tables as a bank, so the program finds every column by name; only those an upgrade carries are kept.
    static const QStringList carried = {
        QStringLiteral("tab_sj"),   QStringLiteral("tab_kmmc"), QStringLiteral("tab_exer"), QStringLiteral("tab_answ"),
        QStringLiteral("tab_rule"), QStringLiteral("tab_fgmc"), QStringLiteral("tab_title")};
    for (const QString &table : bank::Schema::fixedTableNames())
        if (!carried.contains(table))
            db.exec(QStringLiteral("DROP TABLE %1").arg(bank::quoteIdentifier(table)));
}

void buildUpgrade(const BankSource &source, const QString &out, const QString &upgradeId, bool replace,
                  const BankSource *base)
{
    if (base)
        checkAgainstBase(source, *base);
    writeAtomically(out, QByteArray(), replace, Target::UpgradeFile, [&](Database &db) {
        keepUpgradeTables(db);
        writeContent(db, source, false, ordersFor(source, base));
        db.exec(QStringLiteral("INSERT INTO tab_sj (sjbs,cpbs) VALUES (?,?)"), {upgradeId, source.productId});
    });
}

QStringList checkBank(Database &db)
{
    QStringList problems;
    Statement integrity(db, QStringLiteral("PRAGMA integrity_check"));
    while (integrity.step()) {
        const QString line = integrity.value(0).toString();
        if (line != QLatin1String("ok"))
            problems << QStringLiteral("integrity: ") + line;
    }

    Database reference;
    reference.open(QStringLiteral(":memory:"), QByteArray(), Database::OpenMode::Create);
    bank::Schema::createFixedTables(reference);
    for (const QString &table : bank::Schema::fixedTableNames()) {
        if (!db.tableExists(table)) {
            problems << QStringLiteral("missing table %1").arg(table);
            continue;
        }
        const QStringList have = db.columnNames(table);
        for (const QString &column : reference.columnNames(table))
            if (!have.contains(column, Qt::CaseInsensitive))
                problems << QStringLiteral("table %1 lacks column %2").arg(table, column);
    }
    if (!problems.isEmpty())
        return problems;

    if (db.scalar(QStringLiteral("SELECT count(*) FROM tab_plan")).toInt() != 1)
        problems << QStringLiteral("tab_plan must hold exactly one row");
    if (db.scalar(QStringLiteral("SELECT count(*) FROM tab_sj")).toInt() < 1)
        problems << QStringLiteral("tab_sj holds no product row");
    const int nullStates = db.scalar(QStringLiteral("SELECT count(*) FROM tab_answ WHERE f1 IS NULL")).toInt();
    if (nullStates > 0)
        problems << QStringLiteral("%1 questions have no state f1 (they would never be selected)").arg(nullStates);
    const int orphans = db.scalar(QStringLiteral("SELECT count(*) FROM tab_answ a WHERE NOT EXISTS "
                                                 "(SELECT 1 FROM tab_exer e WHERE e.a1=a.a1)"))
                            .toInt();
    if (orphans > 0)
        problems << QStringLiteral("%1 questions have no text row in tab_exer").arg(orphans);
    return problems;
}

} // namespace banktool
