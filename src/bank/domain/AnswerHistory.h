#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace bank {

class Database;

// Every counted answer of the candidate, one row each, in tab_hist. The fixed tables keep only a question's last
// answer; the history is what the recall model, the review queue and the why-wrong panel read. The program makes
// the table when a bank lacks it, so banks and upgrade files made before it keep working, and a program that does
// not know it leaves it alone.
//
// A row: the question (a1), the moment (t, seconds since 1970), the answer given, right or wrong, the seconds
// spent on the question, where it was answered and, for an exam, the paper's table and the seconds on the paper's
// clock. About 40 bytes with its index entry; five years of 200 answers a day (365,000 rows) take about 20 MB.
namespace AnswerHistory {

// Where an answer was given; the numbers are stored.
enum class Source
{
    Carried = 0, // a question's last answer as the bank held it when its history began (no time spent known)
    Chapter = 1, // chapter practice
    Point = 2,   // practice by knowledge point
    Exam = 3,    // a mock exam's paper
    Review = 4,  // the smart review
};

struct Place
{
    Source source = Source::Chapter;
    QString paper;    // an exam's paper table
    int seconds = 0;  // seconds spent on the question before the answer was recorded
    int elapsed = -1; // an exam: seconds on the paper's clock; -1 for none
};

struct Entry
{
    QString questionId;
    QDateTime at;
    QString answer;
    bool right = false;
    int seconds = 0;
    Source source = Source::Chapter;
    QString paper;
    int elapsed = -1;
};

// Makes tab_hist and its index when the bank lacks them, and the tables where the study layer keeps each answered
// question's memory (tab_recall) and the version of the model that made it (tab_recall_model). A bank answered
// before it had a history starts it with each answered question's last answer (its e2 on the day e1, at noon), so
// that what was learned before counts.
void ensureTable(Database &db);

// Appends one answer at the program clock's now; the caller holds the transaction of the answer's counters.
void append(Database &db, const QString &questionId, const QString &answer, bool right, const Place &place);

// The question's answers, the newest first, at most `limit` (all when limit <= 0).
QList<Entry> ofQuestion(Database &db, const QString &questionId, int limit = 0);

} // namespace AnswerHistory
} // namespace bank
