/*
 * Builds an exam paper by drawing random questions from tab_answ and copying them into the paper's
 * table. DrawPaper first checks that the subject's chapters hold any question that is not voided.
 * It then walks the subject's type table inside one transaction. For each type with a paper count
 * above 0, DrawQuestionsOfType takes its count from the fixed plan, DrawRandomQuestions shuffles
 * the eligible row numbers into ids, and InsertPaperQuestions copies those questions. All draws
 * share one engine, which setDrawSeed reseeds.
 */
#include "exam/PaperDraw.h"

#include "bank/domain/Schema.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Database.h"
#include "bank/engine/Dataset.h"

#include <QHash>

#include <random>
#include <vector>

namespace exam {

namespace {

std::mt19937_64 &engine()
{
    // Seeded once, on first use; every later draw advances the same sequence, so a seed given
    // through setDrawSeed fixes all draws after it.
    static std::mt19937_64 rng{std::random_device{}()};
    return rng;
}

// SQLite binds at most 999 values in one statement.
constexpr int IdsPerStatement = 500;

} // namespace

void setDrawSeed(std::optional<quint64> seed)
{
    // A null seed takes a fresh value from the system's entropy, as the first use did.
    engine().seed(seed ? *seed : std::random_device{}());
}

QString SubjectPrefix(int subject)
{
    // Subject 3 gives "03"; the number is appended whole, so 12 would give "012".
    return QLatin1Char('0') + QString::number(subject);
}

int DrawPlanCount(int subject, int typeCode)
{
    // The counts ignore the type table's own numbers; DrawPaper uses that table only to choose
    // which types to draw. Subject 5 with type 61 gives 0.
    if (subject >= 1 && subject <= 4) {
        switch (typeCode) {
        case 61:
            return 50;
        case 65:
            return 30;
        case 66:
            return 20;
        default:
            return 0;
        }
    }
    return subject == 5 && typeCode == 64 ? 6 : 0;
}

QStringList DrawRandomQuestions(bank::TDM1 &dm, int typeCode, int count, const QString &prefix)
{
    // The eligible questions by row number, read from the draw index alone; only the drawn ones are looked up.
    std::vector<qint64> eligible;
    // The list starts with the type code for the first placeholder, and chapterCondition receives
    // the same list for the placeholders it adds.
    QVariantList values{typeCode};
    bank::Statement stmt(dm.ADOCn1, QStringLiteral("SELECT rowid FROM tab_answ WHERE a13 = ? AND f1 <> 1 AND ") +
                                        bank::Schema::chapterCondition(prefix, values));
    stmt.bindAll(values);
    while (stmt.step())
        eligible.push_back(stmt.value(0).toLongLong());
    // A partial shuffle: every question is equally likely at every place, none is drawn twice, and a short pool
    // gives all of its questions without looping.
    const size_t take = std::min(eligible.size(), size_t(std::max(count, 0)));
    // Each step swaps a random element of the unpicked tail into place i. With 3 eligible rows and
    // a count of 50, take is 3 and all three come back in random order.
    for (size_t i = 0; i < take; ++i) {
        std::uniform_int_distribution<size_t> pick(i, eligible.size() - 1);
        std::swap(eligible[i], eligible[pick(engine())]);
    }
    QHash<qint64, QString> ids;
    for (size_t start = 0; start < take; start += IdsPerStatement) {
        const size_t end = std::min(take, start + IdsPerStatement);
        QVariantList rows;
        for (size_t i = start; i < end; ++i)
            rows << eligible[i];
        bank::Statement lookup(dm.ADOCn1, QStringLiteral("SELECT rowid, a1 FROM tab_answ WHERE rowid IN (") +
                                              QStringList(rows.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                                              QLatin1Char(')'));
        lookup.bindAll(rows);
        while (lookup.step())
            ids.insert(lookup.value(0).toLongLong(), lookup.value(1).toString());
    }
    QStringList drawn;
    drawn.reserve(qsizetype(take));
    // The hash keeps no order, so the result is rebuilt in the order of the shuffled prefix.
    for (size_t i = 0; i < take; ++i)
        drawn << ids.value(eligible[i]);
    return drawn;
}

void OpenPaperPool(bank::TDM1 &dm, const QString &table)
{
    // The name is spliced into the SQL, so only a paper table's name is accepted.
    if (!bank::Schema::isPaperTableName(table))
        throw bank::SchemaError(QStringLiteral("not a paper table: %1").arg(table));
    bank::Dataset &pool = dm.Cn1Query_tm;
    // Closing the pool and clearing any earlier filter stops a filter left from a previous paper
    // from hiding rows of this one.
    pool.close();
    pool.setFiltered(false);
    pool.setFilter(QString());
    pool.setQuery(QStringLiteral("SELECT a1, a2, a10, a13, f1, e1, e2, e2_1, e3, e4 FROM tab_answ "
                                 "WHERE a1 IN (SELECT A1 FROM %1) ORDER BY e3")
                      .arg(bank::quoteIdentifier(table)),
                  {}, QStringLiteral("tab_answ"));
    pool.open();
}

int InsertPaperQuestions(bank::Database &db, const QString &table, const QStringList &ids)
{
    // An empty list returns before the name check, so it never throws.
    if (ids.isEmpty())
        return 0;
    if (!bank::Schema::isPaperTableName(table))
        throw bank::SchemaError(QStringLiteral("not a paper table: %1").arg(table));
    // The join with tab_exer supplies jx and drops any question without a row there, so the total
    // can be smaller than ids.size().
    const QString head =
        QStringLiteral("INSERT INTO %1 (A1,A2,A2_1,K3,K4,K5,K6,K7,K8,K9,K10,K11,K12,A10,A13,A14,E1,E2,E2_1,E3,E4,"
                       "jx,csbs,F1) SELECT a.a1,a.a2,a.a2_1,a.k3,a.k4,a.k5,a.k6,a.k7,a.k8,a.k9,a.k10,a.k11,a.k12,"
                       "a.a10,a.a13,a.a14,a.e1,a.e2,a.e2_1,a.e3,a.e4,b.jx,a.csbs,a.f1 "
                       "FROM tab_answ a JOIN tab_exer b ON a.a1 = b.a1 WHERE a.a1 IN (")
            .arg(bank::quoteIdentifier(table));
    int copied = 0;
    for (qsizetype start = 0; start < ids.size(); start += IdsPerStatement) {
        const QStringList part = ids.mid(start, IdsPerStatement);
        QVariantList values;
        for (const QString &id : part)
            values << id;
        copied += db.exec(
            head + QStringList(part.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')'), values);
    }
    return copied;
}

int DrawQuestionsOfType(bank::TDM1 &dm, int subject, const QString &table, int typeCode)
{
    const int count = DrawPlanCount(subject, typeCode);
    if (count <= 0)
        return 0;
    return InsertPaperQuestions(dm.ADOCn1, table, DrawRandomQuestions(dm, typeCode, count, SubjectPrefix(subject)));
}

DrawResult DrawPaper(bank::TDM1 &dm, int subject, const QString &table)
{
    const QString prefix = SubjectPrefix(subject);
    QVariantList values;
    const QString chapters = bank::Schema::chapterCondition(prefix, values);
    // The inner LIMIT 1 stops at the first match, so the count is 0 or 1 however large the bank
    // is.
    if (dm.ADOCn1
            .scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM tab_answ WHERE f1 <> 1 AND ") + chapters +
                        QStringLiteral(" LIMIT 1)"),
                    values)
            .toInt() == 0)
        return DrawResult::NoQuestions;
    dm.SelectTypeTable(subject);
    bank::Dataset &types = dm.Cn1Table_tx;
    types.open();
    // All inserts share one transaction; a throw from any draw skips the commit.
    bank::Transaction tx(dm.ADOCn1);
    for (int rec = 1; rec <= types.recordCount(); ++rec) {
        types.setRecNo(rec);
        if (types.value(QStringLiteral("B2")).toDouble() > 0)
            DrawQuestionsOfType(dm, subject, table, types.intValue(QStringLiteral("A1")));
    }
    // The pool opens inside the transaction, so it reads the rows just inserted.
    OpenPaperPool(dm, table);
    tx.commit();
    bank::Dataset &pool = dm.Cn1Query_tm;
    pool.setFilter(QString());
    pool.setFiltered(true);
    return DrawResult::Drawn;
}

} // namespace exam
