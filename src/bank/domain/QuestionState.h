#pragma once

#include <QString>

namespace bank {

// The question ids and states the subsystems share.

// The state a question keeps in f1 of tab_answ (and F1 of a paper): 0 a question of the bank, 1 voided by the
// candidate (left out of every selection but the review), 2 written by the candidate.
enum QuestionState : int
{
    ShippedQuestion = 0,
    VoidedQuestion = 1,
    OwnQuestion = 2
};

// A question of a case shares its stem (tab_title) with the other questions of the case: its id holds "-", and the
// stem's id is the first 16 characters of it.
inline bool hasSharedStem(const QString &questionId)
{
    return questionId.contains(QLatin1Char('-'));
}
inline QString stemIdOf(const QString &questionId)
{
    return questionId.left(16);
}

// The ids question entry gives: "US" followed by digits only.
inline bool isOwnQuestionId(const QString &id)
{
    if (id.size() <= 2 || !id.startsWith(QLatin1String("US")))
        return false;
    for (qsizetype i = 2; i < id.size(); ++i)
        if (!id.at(i).isDigit() || id.at(i).unicode() > 0x7f)
            return false;
    return true;
}

// The state a question goes back to when its voiding is cancelled: a question the candidate wrote is theirs again.
inline QuestionState stateAfterVoidCancelled(const QString &id)
{
    return isOwnQuestionId(id) ? OwnQuestion : ShippedQuestion;
}

} // namespace bank
