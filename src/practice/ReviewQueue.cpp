#include "practice/ReviewQueue.h"

#include "bank/domain/QuestionState.h"
#include "bank/domain/Schema.h"
#include "bank/engine/Database.h"
#include "exam/PaperDraw.h"

#include <QHash>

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

} // namespace

std::vector<ReviewPick> SmartReviewPicks(bank::Database &db, const study::MemoryBook &book, const QDate &today,
                                         const QDate &examDay, const ReviewScope &scope, int count)
{
    const std::unordered_set<std::string> keyPoints = study::KeyPointIds(db);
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

    // Every question never answered gains the same.
    const double unansweredGain = study::ReviewGain(study::MemoryState(), day, horizon, prior);
    // The best `count` so far, in a heap whose front is the least of them: a question that cannot enter costs no
    // copy of its id. Equal worth goes by id, so that the same bank always gives the same list.
    struct Candidate
    {
        double worth;
        std::string id;
    };
    const auto better = [](const Candidate &a, const Candidate &b) {
        return a.worth != b.worth ? a.worth > b.worth : a.id < b.id;
    };
    const size_t keep = size_t(std::max(0, count));
    std::vector<Candidate> best;
    best.reserve(keep + 1);
    std::string point;
    int lastSubject = -1;
    const QHash<int, double> *subjectShares = nullptr;
    while (stmt.step()) {
        const QByteArrayView chapter = stmt.utf8(1);
        const int subject = chapter.size() >= 2 ? chapter.at(1) - '0' : 0;
        if (subject != lastSubject || !subjectShares) {
            auto found = shares.find(subject);
            if (found == shares.end())
                found = shares.insert(subject, typeShares(db, subject));
            subjectShares = &*found;
            lastSubject = subject;
        }
        const double share = std::max(kUnplannedTypeShare, subjectShares->value(int(stmt.int64(2)), 0.0));
        const QByteArrayView id = stmt.utf8(0);
        const study::MemoryState *state = book.find(id);
        // A question that cannot enter the list even as a key point is passed over before its gain is worked out:
        // an answer raises recall by at most what is missing of it.
        if (best.size() == keep && keep > 0) {
            const double most = state ? 1 - study::RecallOn(*state, horizon) : unansweredGain;
            if (most * share * kKeyPointFactor < best.front().worth)
                continue;
        }
        bool key = false;
        for (int c = 3; c <= 12 && !key; ++c) {
            study::KeyInto(point, stmt.utf8(c));
            key = !point.empty() && keyPoints.count(point) > 0;
        }
        const double gain = state ? study::ReviewGain(*state, day, horizon, prior) : unansweredGain;
        const double worth = gain * share * (key ? kKeyPointFactor : 1.0);
        if (keep == 0)
            break;
        if (best.size() == keep) {
            const Candidate &least = best.front();
            if (worth < least.worth ||
                (worth == least.worth && std::string_view(id.data(), size_t(id.size())) >= least.id))
                continue;
            std::pop_heap(best.begin(), best.end(), better);
            best.pop_back();
        }
        best.push_back({worth, std::string(id.data(), size_t(id.size()))});
        std::push_heap(best.begin(), best.end(), better);
    }
    std::sort(best.begin(), best.end(), better);
    std::vector<ReviewPick> picks;
    picks.reserve(best.size());
    for (const Candidate &c : best)
        picks.push_back({QString::fromStdString(c.id), c.worth});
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
