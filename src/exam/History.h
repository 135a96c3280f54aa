#pragma once

#include <QString>

namespace bank {
class TDM1;
}

namespace exam {

// The pass mark: 60 % of the paper total, taken as (total div 5) x 3 in whole numbers, so 99 gives 57.
inline int PassMark(int paperTotal)
{
    return paperTotal / 5 * 3;
}

// The history's three counters: papers kept, papers at or above the pass mark of their own subject's paper total,
// and the average score of the scored papers rounded to a whole number (a paper never graded is counted but not
// averaged; no paper gives 0). A paper whose subject cannot be told is measured by `fallbackSubject`.
struct HistoryCounters
{
    int exams = 0;
    int passes = 0;
    int average = 0;
};
HistoryCounters ReadHistoryCounters(bank::TDM1 &dm, int fallbackSubject);

// "[提示]：成绩少于 50 分的试卷，不被保留。"
QString KeepThresholdNote(int leastMark);

} // namespace exam
