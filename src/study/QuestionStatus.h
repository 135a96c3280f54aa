#pragma once

#include <QString>

namespace bank {
class Database;
class Dataset;
class TDM1;
} // namespace bank

namespace study {

// The state lines of a question window for the question on show: voided or added (f1), edited (ecount).
struct StatusLines
{
    QString stateLine;  // Label21
    QString editedLine; // Label24, chapter practice only
    bool voided = false;
};
StatusLines StatusOf(const bank::Dataset &questions, bool withEditedLine);

// The texts of the void button and of the state line after voiding or cancelling.
inline QString voidedText()
{
    return QStringLiteral("本题已被您作废！");
}
inline QString voidCancelledText()
{
    return QStringLiteral("本题曾被作废，现已被您取消！");
}

// Voids the current question (f1 = 1, e2 = "zero": it now counts as answered and leaves every selection but the
// review) or cancels a voiding (f1 back to 0, or to 2 for a question the candidate wrote; e2 stays). The run mark and
// the counters are left alone.
void SetQuestionVoided(bank::TDM1 &dm, bank::Dataset &questions, bool voided);

// Brings the current question's row to what the bank holds after the question was edited: answer, option count,
// type, knowledge points and the edit count (the row stays where it is in the run, whatever its type now).
void ShowEditedQuestion(bank::Database &db, bank::Dataset &questions);

// The answer time ran out on the current question.
void MarkTimedOut(bank::TDM1 &dm, bank::Dataset &questions);

} // namespace study
