/*
 * Reads the outline and a group's points from the bank into rows and datasets, and turns their
 * fields into the texts the knowledge windows show. LoadOutline fills rows from tab_fgmc,
 * AttachReadiness then puts each entry's readiness on them, and SortedByReadiness orders a copy
 * for display. OpenGroupPoints opens one group's points into the shared detail dataset
 * m_queryDetail. FilterKeyPoints later narrows that dataset in place, using the minimum that
 * KeyMin derives. The other functions are text helpers or single queries.
 */
#include "knowledge/KnowledgeOutline.h"

#include "bank/domain/TDM1.h"
#include "bank/engine/Dataset.h"
#include "study/Readiness.h"

#include <algorithm>

namespace knowledge {

QString padCounter(const QVariant &value)
{
    // rightJustified does not truncate here, so "12" becomes seven blanks followed by "12", while
    // a ten-digit value keeps all ten characters.
    return value.toString().rightJustified(9, QLatin1Char(' '));
}

QList<OutlineRow> LoadOutline(bank::TDM1 &dm)
{
    // The shared m_query dataset is closed before and after use, so whatever it held is dropped
    // and the returned rows do not depend on it.
    bank::Dataset &query = dm.m_query;
    query.close();
    query.setQuery(QStringLiteral("SELECT id, n, q, q1, q2, q4 FROM tab_fgmc ORDER BY bh"));
    query.open();
    QList<OutlineRow> rows;
    rows.reserve(query.recordCount());
    for (int row = 0; row < query.recordCount(); ++row) {
        OutlineRow r;
        r.id = query.valueAt(row, 0).toString();
        r.name = query.valueAt(row, 1).toString();
        // Columns 2 to 5 are q, q1, q2 and q4, so counters[c] takes column 2 + c.
        for (int c = 0; c < 4; ++c)
            r.counters[c] = padCounter(query.valueAt(row, 2 + c));
        rows.append(r);
    }
    query.close();
    return rows;
}

void AttachReadiness(QList<OutlineRow> &rows, const study::Readiness &readiness)
{
    for (OutlineRow &row : rows)
        row.readiness = readiness.ofOutline(row.id.trimmed());
}

QList<OutlineRow> SortedByReadiness(QList<OutlineRow> rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const OutlineRow &a, const OutlineRow &b) {
        // Rows with a readiness come before rows without one, whichever side a is on.
        if (a.readiness.has_value() != b.readiness.has_value())
            return a.readiness.has_value();
        // Both have a value here, and the order is ascending, so 0.3 precedes 0.8. Two rows
        // without readiness compare equal, and stable_sort keeps their outline order.
        return a.readiness && *a.readiness < *b.readiness;
    });
    return rows;
}

bool isHeadingId(const QString &id)
{
    // An empty or all-blank id has size 0 and so also counts as a heading; "01" is a heading,
    // "0101" is not.
    return id.trimmed().size() <= 2;
}

int KeyMin(const QString &questionCountText, qint64 pointCount)
{
    bool ok = false;
    // The text is trimmed because it comes from a padded counter cell; an empty or non-numeric
    // text leaves ok false.
    const qint64 questions = questionCountText.trimmed().toLongLong(&ok);
    if (!ok)
        return 1;
    // The result is clamped to the int range before it is narrowed.
    return int(std::min<qint64>(study::KeyPointMinimum(questions, pointCount), std::numeric_limits<int>::max()));
}

qint64 PointCount(bank::TDM1 &dm, const QString &groupId)
{
    return dm.ADOCn1.scalar(QStringLiteral("SELECT count(*) FROM tab_rule WHERE id=?"), {groupId}).toLongLong();
}

std::optional<int> FindRow(const QList<OutlineRow> &rows, const QString &text)
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].name.contains(wanted))
            return i;
    return std::nullopt;
}

bool OpenGroupPoints(bank::TDM1 &dm, const QString &groupId)
{
    bank::Dataset &points = dm.m_queryDetail;
    points.close();
    // The filter is cleared before the new query, so the group opens unfiltered even after a
    // key-point view.
    points.setFiltered(false);
    points.setFilter(QString());
    points.setQuery(QStringLiteral("SELECT * FROM tab_rule WHERE id=? ORDER BY ftid"), {groupId},
                    QStringLiteral("tab_rule"));
    points.open();
    if (points.isEmpty())
        return false;
    points.first();
    return true;
}

bool FilterKeyPoints(bank::Dataset &points, bool showAll, int keyMin)
{
    if (!points.active())
        return false;
    // Filtering is switched off while the filter text changes and back on afterwards; with showAll
    // the empty filter lets every point through. Example: keyMin 3 gives the filter "q >=3".
    points.setFiltered(false);
    points.setFilter(showAll ? QString() : QStringLiteral("q >=") + QString::number(keyMin));
    points.setFiltered(true);
    if (!points.isEmpty()) {
        points.first();
        return true;
    }
    // With showAll and no record left, the dataset is left as it is.
    if (!showAll) {
        // No key points: the whole group stays on the list.
        points.setFilter(QString());
        points.first();
    }
    return false;
}

QString PointItemText(const QString &title, qint64 questions)
{
    QString item = PointTitleText(title);
    if (questions > 0)
        item += QStringLiteral("(%1)").arg(questions);
    return item;
}

QString readingHint()
{
    return QStringLiteral("虽然针对该内容的习题没有，您仍要仔细阅读！");
}

QString PointStatisticsText(qint64 q, qint64 q1, qint64 q2, qint64 q4)
{
    if (q <= 0)
        return readingHint();
    return QStringLiteral("相关题数：%1题  已做题数：%2题  已做道次：%3次  做错道次：%4次")
        .arg(q)
        .arg(q1)
        .arg(q2)
        .arg(q4);
}

QString PointTitleText(const QString &title)
{
    QString text = title;
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

std::optional<QStringList> QuestionPointIds(bank::TDM1 &dm, const QString &questionId)
{
    bank::Statement stmt(dm.ADOCn1, QStringLiteral("SELECT k3,k4,k5,k6,k7,k8,k9,k10,k11,k12 FROM tab_answ WHERE a1=?"));
    stmt.bind(1, questionId);
    // step() is false when no row matches, which tells a question missing from the bank apart from
    // one with no points.
    if (!stmt.step())
        return std::nullopt;
    QStringList ids;
    for (int c = 0; c < 10; ++c) {
        // Columns 0 to 9 are k3 to k12; only empty strings are skipped, so a repeated id stays in
        // the list.
        const QString id = stmt.value(c).toString();
        if (!id.isEmpty())
            ids << id;
    }
    return ids;
}

} // namespace knowledge
