#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace bank {
class Dataset;
class TDM1;
} // namespace bank

namespace study {
struct Readiness;
}

namespace knowledge {

// One row of the outline grid: an entry of tab_fgmc with its counters as the grid shows them.
struct OutlineRow
{
    QString id;
    QString name;
    QString counters[4];             // q, q1, q2, q4, each right-aligned to nine characters
    std::optional<double> readiness; // expected recall on the exam day; none for an entry without questions
};

// The counters are right-aligned in nine characters; a longer value shows whole.
QString padCounter(const QVariant &value);

// The outline in display order; empty when the bank has none.
QList<OutlineRow> LoadOutline(bank::TDM1 &dm);

// Puts each entry's readiness on its row.
void AttachReadiness(QList<OutlineRow> &rows, const study::Readiness &readiness);
// The rows by readiness, the least ready first; entries without questions last, in outline order.
QList<OutlineRow> SortedByReadiness(QList<OutlineRow> rows);

// Ids of one or two characters are chapter headings, which hold no points.
bool isHeadingId(const QString &id);

// The smallest question count that makes a point a key point of its group: the group's questions per point,
// at least 1. A count that cannot be read gives 1.
int KeyMin(const QString &questionCountText, qint64 pointCount);
qint64 PointCount(bank::TDM1 &dm, const QString &groupId);

// The first row whose name contains the trimmed text; nothing for an empty text.
std::optional<int> FindRow(const QList<OutlineRow> &rows, const QString &text);

// Opens the points of a group into the detail dataset, ordered by ftid. False when the group has none.
bool OpenGroupPoints(bank::TDM1 &dm, const QString &groupId);
// Narrows the detail dataset to the key points (showAll false) or shows them all. True when any point is left.
bool FilterKeyPoints(bank::Dataset &points, bool showAll, int keyMin);

// A list item: the title without trailing blanks, with "(q)" after it when the point has questions.
QString PointItemText(const QString &title, qint64 questions);
// The note line under a point's text, or the reading hint for a point without questions.
QString PointStatisticsText(qint64 q, qint64 q1, qint64 q2, qint64 q4);
QString readingHint();

// A point's stored title as it is shown: without trailing blanks.
QString PointTitleText(const QString &title);

// The knowledge points a question names in k3..k12, empty fields skipped, in field order. Nothing when the
// question is not in the bank.
std::optional<QStringList> QuestionPointIds(bank::TDM1 &dm, const QString &questionId);

} // namespace knowledge
