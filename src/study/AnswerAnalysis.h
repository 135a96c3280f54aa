#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <vector>

namespace bank {
class Database;
}

namespace study {

// The answer time of a question type in seconds, as the practice timer runs it (the settings' minutes); 0 for a
// type without one.
int AnswerSecondsOfType(int typeCode);

// Why a question goes wrong for this candidate: the options chosen when wrong with how often, and the last attempts
// with the time each took against the type's answer time. From the answer history.
struct QuestionRecord
{
    struct Choice
    {
        QString answer;
        int times = 0;
    };
    struct Attempt
    {
        QDateTime at;
        QString answer;
        bool right = false;
        int seconds = -1; // -1: not known (an answer from before the history)
    };
    int answers = 0;
    int wrong = 0;
    QList<Choice> wrongChoices;  // the most frequent first
    QList<Attempt> lastAttempts; // the newest first, at most five
    int typeSeconds = 0;         // 0: the type has no answer time
};
QuestionRecord ReadQuestionRecord(bank::Database &db, const QString &questionId, int typeCode);

// The record as the explanation window shows it under the explanation (rich text).
QString QuestionRecordHtml(const QuestionRecord &record);

// The study log's second page: for each question type and each chapter (its code's first four characters), the
// answers of the history, the share right, and of the answers whose time is known the share that took longer than
// the type's answer time and the median seconds.
struct AnswerGroup
{
    QString code;
    QString name;
    int answers = 0;
    int right = 0;
    int timed = 0; // the answers whose time is known (not those from before the history)
    int overTime = 0;
    int medianSeconds = 0;

    double accuracy() const { return answers ? double(right) / answers : 0; }
    double overTimeShare() const { return timed ? double(overTime) / timed : 0; }
};
struct AnswerStats
{
    std::vector<AnswerGroup> byType;    // by type code
    std::vector<AnswerGroup> byChapter; // in chapter order
};
AnswerStats ReadAnswerStats(bank::Database &db);

} // namespace study
