#include "study/Readiness.h"

#include "bank/domain/QuestionState.h"
#include "bank/engine/Clock.h"
#include "bank/engine/Database.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace study {

namespace {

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
    // Keys of a few characters stay in the strings' own space: the loop allocates only for a new point or entry.
    std::unordered_map<std::string, Sum> points;
    std::unordered_map<std::string, Sum> outline;
    bank::Statement stmt = db.prepare(
        QStringLiteral("SELECT a1, k3, k4, k5, k6, k7, k8, k9, k10, k11, k12 FROM tab_answ WHERE ifnull(f1,0) <> ?"));
    stmt.bind(1, int(bank::VoidedQuestion));
    std::string point;
    std::array<std::string, 20> nodes;
    while (stmt.step()) {
        const MemoryState *state = book.find(stmt.utf8(0));
        const double recall = state ? RecallOn(*state, day) : result.prior;
        size_t nodeCount = 0;
        for (int c = 1; c <= 10; ++c) {
            KeyInto(point, stmt.utf8(c));
            if (point.empty())
                continue; // a point may follow an empty column, as practice by point finds it
            Sum &p = points[point];
            p.recall += recall;
            ++p.questions;
            // An outline entry counts a question once, however many of its points the question names.
            for (const size_t length : {size_t(6), size_t(2)}) {
                const std::string_view node = std::string_view(point).substr(0, length);
                if (std::find(nodes.begin(), nodes.begin() + nodeCount, node) == nodes.begin() + nodeCount)
                    nodes[nodeCount++] = node;
            }
        }
        for (size_t n = 0; n < nodeCount; ++n) {
            Sum &o = outline[nodes[n]];
            o.recall += recall;
            ++o.questions;
        }
    }
    for (const auto &[id, sum] : points)
        result.points.insert(QString::fromStdString(id), sum.recall / sum.questions);
    for (const auto &[id, sum] : outline)
        result.outline.insert(QString::fromStdString(id), sum.recall / sum.questions);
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

qint64 KeyPointMinimum(qint64 groupQuestions, qint64 points)
{
    return std::max<qint64>(1, points > 0 ? groupQuestions / points : 0);
}

quint32 BandColour(double recall)
{
    switch (BandOf(recall)) {
    case ReadinessBand::Red:
        return 0xc0392b;
    case ReadinessBand::Amber:
        return 0xc27c0e;
    case ReadinessBand::Green:
        break;
    }
    return 0x1e8449;
}

std::unordered_set<std::string> KeyPointIds(bank::Database &db)
{
    // The points' groups, ids and question counts are read from the index that holds them all (tab_rule_key), not
    // from the rows, which hold each point's text before its count.
    struct Point
    {
        std::string id;
        std::string group;
        qint64 questions;
    };
    std::vector<Point> points;
    std::unordered_map<std::string, qint64> pointsInGroup;
    {
        bank::Statement stmt = db.prepare(QStringLiteral("SELECT ftid, id, ifnull(q,0) FROM tab_rule"));
        while (stmt.step()) {
            Point p{KeyOf(stmt.utf8(0)), KeyOf(stmt.utf8(1)), stmt.int64(2)};
            ++pointsInGroup[p.group];
            points.push_back(std::move(p));
        }
    }
    // A group's questions, as its outline entry counts them, per point, at least one: the key-point threshold.
    std::unordered_map<std::string, qint64> threshold;
    {
        bank::Statement stmt = db.prepare(QStringLiteral("SELECT id, ifnull(q,0) FROM tab_fgmc"));
        while (stmt.step()) {
            std::string group = KeyOf(stmt.utf8(0));
            const auto count = pointsInGroup.find(group);
            if (count != pointsInGroup.end())
                threshold[group] = KeyPointMinimum(stmt.int64(1), count->second);
        }
    }
    std::unordered_set<std::string> keys;
    for (const Point &p : points) {
        const auto min = threshold.find(p.group);
        if (p.questions >= (min == threshold.end() ? 1 : min->second))
            keys.insert(p.id);
    }
    return keys;
}

std::vector<FocusPoint> FocusPoints(bank::Database &db, const Readiness &readiness, int count)
{
    const std::unordered_set<std::string> keys = KeyPointIds(db);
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
        p.key = keys.count(KeyOf(p.id.toUtf8())) > 0;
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
