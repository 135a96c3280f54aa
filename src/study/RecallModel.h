#pragma once

#include <QtGlobal>

#include <array>

// How likely a candidate is to answer a question right on the exam day, from the days and outcomes of their answers
// to it so far.
//
// Each question holds a memory state: its stability (the days until recall falls to 90 %) and its difficulty. An
// answer moves the state; between answers recall falls on a power curve, steep in the first days and flat later. A
// bank mixes questions learned shallowly and deeply, and a power curve follows that mix better than one exponential
// rate. The model is FSRS-4.5 with its published default weights; a right answer counts as the grade Good, a wrong
// one as Again.
//
// The candidate studies for one day, the exam's, so a review is worth what it adds to the recall on that day rather
// than how close the question is to being forgotten today.

namespace study {

// A question's memory of one candidate, after the answers so far. Days are Julian day numbers (QDate::toJulianDay()).
struct MemoryState
{
    bool learned = false;  // answered at least once
    double stability = 0;  // days until recall falls to 90 %
    double difficulty = 0; // 1..10
    qint64 lastDay = 0;    // the day of the last answer
};

// The model's weights w0..w16, in their published order.
using RecallWeights = std::array<double, 17>;

// The FSRS-4.5 default weights.
inline constexpr RecallWeights Fsrs45DefaultWeights = {0.4872, 1.4003, 3.7145, 13.8206, 5.1618, 1.2298,
                                                       0.8975, 0.031,  1.6474, 0.1367,  1.0461, 2.1072,
                                                       0.0793, 0.3246, 1.587,  0.2272,  2.8755};

// The state after an answer on `day` (right or wrong). Answers must come in day order; several on one day are allowed.
// An answer dated before lastDay counts as given on lastDay.
MemoryState NextMemoryState(const MemoryState &state, qint64 day, bool right);
// The same with other weights, for a candidate whose own weights are known.
MemoryState NextMemoryState(const MemoryState &state, qint64 day, bool right, const RecallWeights &weights);

// The probability of recalling the question on `day` (>= lastDay) for a learned state: 1 on lastDay and on any day
// before it, 0 for a state not learned.
double RecallOn(const MemoryState &state, qint64 day);

// The prior for a question never answered, from the candidate's first answers over all questions:
// (rightFirst + 1) / (firstAnswers + 2).
double UnansweredPrior(int rightFirst, int firstAnswers);

// Expected recall on examDay when the question is answered on `today`, minus the expected recall on examDay when it
// is not: the answer either succeeds (probability: recall today, or `prior` when never answered) or fails, and
// either way the candidate sees the right answer afterwards. For a question not learned, "not answered" counts at
// `prior`, and so does the exam-day chance when the new memory fails: what the candidate got right at first sight
// they get right without it. An exam day before `today` gains nothing.
double ReviewGain(const MemoryState &state, qint64 today, qint64 examDay, double prior);

} // namespace study
