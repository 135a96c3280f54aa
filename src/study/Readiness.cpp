#include "study/Readiness.h"

#include "bank/domain/QuestionState.h"
#include "bank/engine/Clock.h"
#include "bank/engine/Database.h"

#include <algorithm>
#include <cmath>

namespace study {

namespace {

// Julian day number of 1970-01-01, the history's epoch.
constexpr qint64 kEpochJulianDay = 2440588;

// A key point weighs 20 points of readiness in the week's list: it comes before an ordinary point unless it is
// that much readier.
constexpr double kKeyPointWeight = 0.20;

struct Sum
{
    double recall = 0;
    int questions = 0;
};

} // namespace

QDate ExamDay(bank::Database &db, const QDate &today)
{
    const QString text =
        db.scalar(QStringLiteral("SELECT ExamDate FROM tab_plan ORDER BY rowid LIMIT 1")).toString().trimmed();
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    return date.isValid() && date >= today ? date : today;
}

const MemoryState *MemoryBook::find(const QString &questionId) const
{
    const auto it = states.constFind(questionId.toUpper());
    return it == states.cend() ? nullptr : &*it;
}

MemoryBook ReadMemoryBook(bank::Database &db)
{
    MemoryBook book;
    // Days are the candidate's local days; the offset of now serves every answer (the country keeps one).
    const qint64 offset = bank::Clock::now().offsetFromUtc();
    // The history's index holds every column read, in question order and time order within a question.
    bank::Statement stmt = db.prepare(QStringLiteral("SELECT a1, t, ok FROM tab_hist ORDER BY a1, t"));
    QString current;
    MemoryState state;
    auto flush = [&] {
        if (state.learned)
            book.states.insert(current, state);
    };
    while (stmt.step()) {
        const QString id = stmt.value(0).toString().toUpper();
        if (id != current) {
            flush();
            current = id;
            state = MemoryState();
        }
        const qint64 day = kEpochJulianDay + qint64(std::floor(double(stmt.value(1).toLongLong() + offset) / 86400.0));
        const bool right = stmt.value(2).toInt() != 0;
        if (!state.learned) {
            ++book.firstAnswers;
            if (right)
                ++book.rightFirst;
        }
        state = NextMemoryState(state, day, right);
    }
    flush();
    return book;
}

std::optional<double> Readiness::ofPoint(const QString &id) const
{
    const auto it = points.constFind(id.toUpper());
    return it == points.cend() ? std::nullopt : std::optional<double>(*it);
}

std::optional<double> Readiness::ofOutline(const QString &id) const
{
    const auto it = outline.constFind(id.toUpper());
    return it == outline.cend() ? std::nullopt : std::optional<double>(*it);
}

Readiness ReadinessOn(bank::Database &db, const MemoryBook &book, const QDate &examDay)
{
    Readiness result;
    result.examDay = examDay;
    result.prior = book.prior();
    const qint64 day = examDay.toJulianDay();
    QHash<QString, Sum> points;
    QHash<QString, Sum> outline;
    bank::Statement stmt = db.prepare(QStringLiteral(
        "SELECT a1, k3, k4, k5, k6, k7, k8, k9, k10, k11, k12 FROM tab_answ WHERE k3 <> '' AND ifnull(f1,0) <> ?"));
    stmt.bind(1, int(bank::VoidedQuestion));
    QStringList nodes;
    while (stmt.step()) {
        const MemoryState *state = book.find(stmt.value(0).toString());
        const double recall = state ? RecallOn(*state, day) : result.prior;
        nodes.clear();
        for (int c = 1; c <= 10; ++c) {
            const QString point = stmt.value(c).toString().trimmed().toUpper();
            if (point.isEmpty())
                break;
            Sum &p = points[point];
            p.recall += recall;
            ++p.questions;
            // An outline entry counts a question once, however many of its points the question names.
            for (const QString &node : {point.left(6), point.left(2)})
                if (!nodes.contains(node))
                    nodes << node;
        }
        for (const QString &node : std::as_const(nodes)) {
            Sum &o = outline[node];
            o.recall += recall;
            ++o.questions;
        }
    }
    for (auto it = points.cbegin(); it != points.cend(); ++it)
        result.points.insert(it.key(), it->recall / it->questions);
    for (auto it = outline.cbegin(); it != outline.cend(); ++it)
        result.outline.insert(it.key(), it->recall / it->questions);
    return result;
}

Readiness ReadReadiness(bank::Database &db, const QDate &today)
{
    return ReadinessOn(db, ReadMemoryBook(db), ExamDay(db, today));
}

int ReadinessPercent(double recall)
{
    return int(std::lround(std::clamp(recall, 0.0, 1.0) * 100));
}

ReadinessBand BandOf(double recall)
{
    const int percent = ReadinessPercent(recall);
    return percent < 60 ? ReadinessBand::Red : percent < 80 ? ReadinessBand::Amber : ReadinessBand::Green;
}

QSet<QString> KeyPointIds(bank::Database &db)
{
    // A group's questions (as its outline entry counts them) per point, at least one: the key-point threshold.
    QHash<QString, double> perPoint;
    bank::Statement groups = db.prepare(QStringLiteral(
        "SELECT upper(r.id), ifnull(f.q,0), count(*) FROM tab_rule r LEFT JOIN tab_fgmc f ON f.id = r.id "
        "GROUP BY upper(r.id)"));
    while (groups.step())
        perPoint.insert(groups.value(0).toString(),
                        std::max(1.0, std::floor(groups.value(1).toDouble() / groups.value(2).toDouble())));
    QSet<QString> keys;
    bank::Statement points = db.prepare(QStringLiteral("SELECT upper(ftid), upper(id), ifnull(q,0) FROM tab_rule"));
    while (points.step())
        if (points.value(2).toDouble() >= perPoint.value(points.value(1).toString(), 1.0))
            keys.insert(points.value(0).toString());
    return keys;
}

std::vector<FocusPoint> FocusPoints(bank::Database &db, const Readiness &readiness, int count)
{
    const QSet<QString> keys = KeyPointIds(db);
    std::vector<FocusPoint> all;
    bank::Statement stmt = db.prepare(QStringLiteral("SELECT ftid, sn, ifnull(q,0) FROM tab_rule ORDER BY ftid"));
    while (stmt.step()) {
        const std::optional<double> r = readiness.ofPoint(stmt.value(0).toString());
        if (!r)
            continue; // a point without questions cannot be practised
        FocusPoint p;
        p.id = stmt.value(0).toString();
        p.title = stmt.value(1).toString().trimmed();
        p.readiness = *r;
        p.questions = stmt.value(2).toInt();
        p.key = keys.contains(p.id.toUpper());
        all.push_back(std::move(p));
    }
    auto weight = [](const FocusPoint &p) { return p.readiness - (p.key ? kKeyPointWeight : 0.0); };
    std::stable_sort(all.begin(), all.end(),
                     [&](const FocusPoint &a, const FocusPoint &b) { return weight(a) < weight(b); });
    if (int(all.size()) > count)
        all.resize(size_t(count));
    return all;
}

} // namespace study
