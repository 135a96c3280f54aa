#pragma once

#include <QString>

namespace bank {
class Database;
class TDM1;
} // namespace bank

namespace exam {

// The number strip holds a hundred questions; a paper with that many unanswered was never taken.
constexpr int StripCapacity = 100;

// The questions of a paper without an answer (E2_1 empty or null).
int CountUnanswered(bank::Database &db, const QString &table);

// The submit question: "恭喜你已经做完试卷，确定要交卷吗？" or "你还有3道题未做，确定要交卷吗？".
QString SubmitText(int unanswered);

// A submitted or timed-out paper with the strip's worth of questions unanswered is dropped without a word.
inline bool DropsWithoutAsking(int unanswered)
{
    return unanswered >= StripCapacity;
}
// A discarded paper with fewer than 50 questions unanswered still counts its time as study time.
inline bool DiscardKeepsTime(int unanswered)
{
    return unanswered < 50;
}
// A graded paper scoring below the keep threshold is shown in its review and removed when the review closes.
inline bool IsBelowThreshold(int leastMark, double score)
{
    return leastMark > score;
}

// The score of a paper in one sum over the paper and the subject's type table: the marks (B3) of its type for every
// question whose answer equals its correct answer as a whole; 0 when none does.
double GradePaperScore(bank::Database &db, const QString &table, int subject);

// Writes the score and the time used into the paper's tab_cj row and adds the time to the day's study log, in one
// transaction. Throws when the paper has no row or the bank refuses; nothing is then written.
void StorePaperResult(bank::TDM1 &dm, const QString &table, double score, const QString &elapsed);

} // namespace exam
