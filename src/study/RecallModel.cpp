#include "study/RecallModel.h"

#include <algorithm>
#include <cmath>

namespace study {

namespace {

// The forgetting curve R(t, S) = (1 + Factor * t / S)^Decay; Factor = 0.9^(1 / Decay) - 1 puts R(S, S) at 90 %.
constexpr double Decay = -0.5;
constexpr double Factor = 19.0 / 81.0;

// The states a caller hands in may come from anywhere (a damaged row, a test); every formula below sees a
// stability and a difficulty in range, so none of them divides by 0 or raises 0 to a negative power. A century is
// beyond any exam, so a longer stability changes no answer of this model.
constexpr double MinStability = 0.01;
constexpr double MaxStability = 36500;
constexpr double MinDifficulty = 1;
constexpr double MaxDifficulty = 10;

constexpr int Again = 1;
constexpr int Good = 3;

double bounded(double value, double low, double high)
{
    return std::isnan(value) ? low : std::clamp(value, low, high);
}

double stabilityOf(double value)
{
    return bounded(value, MinStability, MaxStability);
}

double difficultyOf(double value)
{
    return bounded(value, MinDifficulty, MaxDifficulty);
}

// In double, so that days far apart do not overflow.
double daysFrom(qint64 from, qint64 to)
{
    return to > from ? double(to) - double(from) : 0.0;
}

double recall(double elapsed, double stability)
{
    // x^Decay with Decay = -0.5, as a square root: the readiness replays every answer ever given through here.
    static_assert(Decay == -0.5);
    return 1 / std::sqrt(1 + Factor * elapsed / stability);
}

double initialDifficulty(const RecallWeights &w, int grade)
{
    return difficultyOf(w[4] - (grade - Good) * w[5]);
}

double stabilityAfterRecall(const RecallWeights &w, double stability, double difficulty, double recalled)
{
    // Only Good is ever given here, so the Hard penalty w15 and the Easy bonus w16 are 1.
    const double growth =
        std::exp(w[8]) * (11 - difficulty) * std::pow(stability, -w[9]) * (std::exp(w[10] * (1 - recalled)) - 1);
    return stability * (growth + 1);
}

double stabilityAfterLapse(const RecallWeights &w, double stability, double difficulty, double recalled)
{
    const double relearned =
        w[11] * std::pow(difficulty, -w[12]) * (std::pow(stability + 1, w[13]) - 1) * std::exp(w[14] * (1 - recalled));
    return std::min(relearned, stability);
}

} // namespace

MemoryState NextMemoryState(const MemoryState &state, qint64 day, bool right)
{
    return NextMemoryState(state, day, right, Fsrs45DefaultWeights);
}

MemoryState NextMemoryState(const MemoryState &state, qint64 day, bool right, const RecallWeights &w)
{
    const int grade = right ? Good : Again;
    MemoryState next;
    next.learned = true;
    if (!state.learned) {
        next.stability = stabilityOf(w[grade - 1]);
        next.difficulty = initialDifficulty(w, grade);
        next.lastDay = day;
        return next;
    }
    const double stability = stabilityOf(state.stability);
    const double difficulty = difficultyOf(state.difficulty);
    const double recalled = recall(daysFrom(state.lastDay, day), stability);
    next.stability = stabilityOf(right ? stabilityAfterRecall(w, stability, difficulty, recalled)
                                       : stabilityAfterLapse(w, stability, difficulty, recalled));
    // The step for the grade, then a pull back toward the difficulty of a first Good, so that a run of wrong answers
    // does not leave a question at the top for good.
    const double stepped = difficulty - w[6] * (grade - Good);
    next.difficulty = difficultyOf(w[7] * initialDifficulty(w, Good) + (1 - w[7]) * stepped);
    next.lastDay = std::max(state.lastDay, day);
    return next;
}

double RecallOn(const MemoryState &state, qint64 day)
{
    if (!state.learned)
        return 0;
    return recall(daysFrom(state.lastDay, day), stabilityOf(state.stability));
}

double UnansweredPrior(int rightFirst, int firstAnswers)
{
    const int answers = std::max(0, firstAnswers);
    const int right = std::clamp(rightFirst, 0, answers);
    return (right + 1.0) / (answers + 2.0);
}

double ReviewGain(const MemoryState &state, qint64 today, qint64 examDay, double prior)
{
    if (examDay < today)
        return 0;
    const MemoryState afterRight = NextMemoryState(state, today, true);
    const MemoryState afterWrong = NextMemoryState(state, today, false);
    if (!state.learned) {
        const double firstSight = bounded(prior, 0, 1);
        const double memory =
            firstSight * RecallOn(afterRight, examDay) + (1 - firstSight) * RecallOn(afterWrong, examDay);
        // Right on the exam day when the memory holds, or else by the first-sight chance: firstSight + (1 -
        // firstSight) * memory, of which the first term is what not answering keeps anyway.
        return (1 - firstSight) * memory;
    }
    const double rightToday = RecallOn(state, today);
    const double answered =
        rightToday * RecallOn(afterRight, examDay) + (1 - rightToday) * RecallOn(afterWrong, examDay);
    return answered - RecallOn(state, examDay);
}

} // namespace study
