#include "practice/ReviewQueue.h"

#include "bank/domain/QuestionState.h"
#include "bank/domain/Schema.h"
#include "bank/engine/Database.h"
#include "exam/PaperDraw.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace practice {

namespace {

// A type the paper plan does not draw still counts a little, so that a chapter of such questions can be reviewed.
constexpr double kUnplannedTypeShare = 0.05;
constexpr double kKeyPointFactor = 2.0;
// A review is judged by the recall it leaves a week on, when the candidate reviews again, or on the exam day when
// that comes sooner. Judged on an exam months away, one answer adds most to questions just learned (it consolidates
// them) and little to forgotten ones, which the following weeks' reviews will raise anyway.
constexpr qint64 kReviewHorizonDays = 7;

// Each subject's types by their share of the paper's marks: questions drawn of the type times its mark.
QHash<int, double> typeShares(bank::Database &db, int subject)
{
    QHash<int, double> shares;
    const QString table = QStringLiteral("tab_tx") + QString::number(subject);
    if (!db.tableExists(table))
        return shares;
    double total = 0;
    bank::Statement stmt = db.prepare(QStringLiteral("SELECT A1, ifnull(B3,0) FROM %1").arg(table));
    while (stmt.step()) {
        const int type = stmt.value(0).toInt();
        const double marks = exam::DrawPlanCount(subject, type) * std::max(0.0, stmt.value(1).toDouble());
        shares.insert(type, marks);
        total += marks;
    }
    for (double &share : shares)
        share = total > 0 ? share / total : 0;
    return shares;
}

int subjectOf(const QString &chapter)
{
    return chapter.size() >= 2 ? chapter.mid(1, 1).toInt() : 0;
}

} // namespace

std::vector<ReviewPick> SmartReviewPicks(bank::Database &db, const study::MemoryBook &book, const QDate &today,
                                         const QDate &examDay, const ReviewScope &scope, int count)
{
    const QSet<QString> keyPoints = study::KeyPointIds(db);
    QHash<int, QHash<int, double>> shares; // by subject, then type
    const double prior = book.prior();
    const qint64 day = today.toJulianDay();
    const qint64 horizon = std::clamp(examDay.toJulianDay(), day, day + kReviewHorizonDays);

    QVariantList values{int(bank::VoidedQuestion)};
    QString where = QStringLiteral("ifnull(f1,0) <> ?");
    if (!scope.outlineId.isEmpty()) {
        // Any of its points begins with the entry's id.
        values << scope.outlineId.toUpper() << scope.outlineId.size();
        where += QStringLiteral(" AND ? IN (upper(substr(k3,1,?3)),upper(substr(k4,1,?3)),upper(substr(k5,1,?3)),"
                                "upper(substr(k6,1,?3)),upper(substr(k7,1,?3)),upper(substr(k8,1,?3)),"
                                "upper(substr(k9,1,?3)),upper(substr(k10,1,?3)),upper(substr(k11,1,?3)),"
                                "upper(substr(k12,1,?3)))");
    } else {
        where += QStringLiteral(" AND ") + bank::Schema::chapterCondition(scope.chapterCode, values);
    }
    bank::Statement stmt = db.prepare(
        QStringLiteral("SELECT a1, a10, a13, k3, k4, k5, k6, k7, k8, k9, k10, k11, k12 FROM tab_answ WHERE ") + where);
    stmt.bindAll(values);

    std::vector<ReviewPick> picks;
    while (stmt.step()) {
        const QString id = stmt.value(0).toString();
        const int subject = subjectOf(stmt.value(1).toString());
        auto subjectShares = shares.find(subject);
        if (subjectShares == shares.end())
            subjectShares = shares.insert(subject, typeShares(db, subject));
        const double share = std::max(kUnplannedTypeShare, subjectShares->value(stmt.value(2).toInt(), 0.0));
        bool key = false;
        for (int c = 3; c <= 12 && !key; ++c) {
            const QString point = stmt.value(c).toString().trimmed();
            if (point.isEmpty())
                break;
            key = keyPoints.contains(point.toUpper());
        }
        const study::MemoryState *state = book.find(id);
        const double gain = study::ReviewGain(state ? *state : study::MemoryState(), day, horizon, prior);
        picks.push_back({id, gain * share * (key ? kKeyPointFactor : 1.0)});
    }
    const size_t keep = std::min(picks.size(), size_t(std::max(0, count)));
    std::partial_sort(
        picks.begin(), picks.begin() + qsizetype(keep), picks.end(),
        [](const ReviewPick &a, const ReviewPick &b) { return a.worth != b.worth ? a.worth > b.worth : a.id < b.id; });
    picks.resize(keep);
    return picks;
}

std::vector<ReviewPick> SmartReviewPicks(bank::Database &db, const QDate &today, const ReviewScope &scope, int count)
{
    return SmartReviewPicks(db, study::ReadMemoryBook(db), today, study::ExamDay(db, today), scope, count);
}

bank::SqlText SmartReviewSql(const std::vector<ReviewPick> &picks)
{
    if (picks.empty())
        return {};
    QStringList in;
    QString order = QStringLiteral("CASE a1");
    QVariantList values;
    for (size_t i = 0; i < picks.size(); ++i) {
        const QString n = QStringLiteral("?") + QString::number(i + 1);
        in << n;
        order += QStringLiteral(" WHEN ") + n + QStringLiteral(" THEN ") + QString::number(i);
        values << picks[i].id;
    }
    order += QStringLiteral(" END");
    return {QStringLiteral("SELECT ") + bank::Schema::questionColumns().join(QLatin1Char(',')) +
                QStringLiteral(" FROM tab_answ WHERE a1 IN (") + in.join(QLatin1Char(',')) +
                QStringLiteral(") ORDER BY a13, ") + order,
            values};
}

QString smartReviewEmptyText()
{
    return QStringLiteral("这里没有可以复习的习题！");
}

} // namespace practice
