#pragma once

#include "study/MemoryBook.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace bank {
class Database;
}

namespace study {

// The day the readiness is for: the study plan's exam date when it is set and not past, else today.
QDate ExamDay(bank::Database &db, const QDate &today);

// The expected recall on the exam day of the questions of each knowledge point (tab_rule.ftid) and of each outline
// entry (tab_fgmc.id: a group's six characters, a heading's two): the mean over the questions that name it in
// k3..k12, voided questions left out, a question never answered counting at the prior. An entry without questions
// has none.
struct Readiness
{
    QDate examDay;
    double prior = 0.5;
    QHash<QString, double> points; // by id in upper case
    QHash<QString, double> outline;

    std::optional<double> ofPoint(const QString &id) const;
    std::optional<double> ofOutline(const QString &id) const;
};
Readiness ReadinessOn(bank::Database &db, const MemoryBook &book, const QDate &examDay);
Readiness ReadReadiness(bank::Database &db, const QDate &today);

// A readiness as the windows show it: a whole percentage and its colour band.
enum class ReadinessBand
{
    Red,   // below 60 %
    Amber, // below 80 %
    Green
};
int ReadinessPercent(double recall);
ReadinessBand BandOf(double recall);
// The colour a readiness is written in, 0xRRGGBB: red, amber or green by its band.
quint32 BandColour(double recall);

// The points to review this week: the `count` with the lowest readiness, key points first (a point is key when it
// has at least its group's questions per point, as the knowledge browser marks them).
struct FocusPoint
{
    QString id;
    QString title;
    double readiness = 0;
    bool key = false;
    int questions = 0;
};
// The smallest question count that makes a point a key point of its group: the group's questions per point, at
// least 1.
qint64 KeyPointMinimum(qint64 groupQuestions, qint64 points);

// The key points' ids (KeyOf): a point with at least its group's questions per point.
std::unordered_set<std::string> KeyPointIds(bank::Database &db);

std::vector<FocusPoint> FocusPoints(bank::Database &db, const Readiness &readiness, int count = 10);

} // namespace study
