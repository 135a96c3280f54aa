#pragma once

#include <QString>

#include <optional>

namespace bank {
class TDM1;
}

namespace practice {

// The side board of the chapter browser: questions, answers and wrong answers summed over the leaf chapters.
struct ChapterTotals
{
    qint64 questions = 0;
    qint64 answers = 0;
    qint64 wrong = 0;

    // The question panel has five digits: anything above 10000 shows as 10000.
    qint64 shownQuestions() const { return questions > 10000 ? 10000 : questions; }
    // The composite score, or nothing while no answer was given (the label then keeps its text).
    std::optional<QString> scoreText() const;
};

ChapterTotals ReadChapterTotals(bank::TDM1 &dm);

} // namespace practice
