#pragma once

#include <QString>

#include <array>

// How answers are written in the bank (a2, e2, e2_1 and the paper copies): the letters of the chosen options in
// A..F order without separator. Every question window encodes and judges through these.
namespace bank {

// The answer pad's pages. Only single choice (61), multiple choice (65) and case analysis (66) can be answered.
enum class AnswerPage
{
    None,
    Single,
    Multiple,
    Comprehensive
};

AnswerPage AnswerPageOfType(int typeCode);
// Types whose correct answer is never shown on request.
bool isNoAnswerType(int typeCode);

// The pad's pressed options A..F turned into an answer text: for single choice the first pressed shown option,
// otherwise every pressed shown option in A..F order ("ACD"). Options past optionCount (at most six) never count.
QString AnswerText(AnswerPage page, const std::array<bool, 6> &pressed, int optionCount);

// Right exactly when equal to the correct answer, letter for letter: there is no partial credit.
inline bool isRightAnswer(const QString &answer, const QString &correct)
{
    return answer == correct;
}

} // namespace bank
