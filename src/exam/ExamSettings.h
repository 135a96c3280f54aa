#pragma once

#include <QString>

namespace bank {
class TDM1;
}

namespace exam {

// The two mock-exam settings of the first row of tab_plan: the keep threshold (a graded paper scoring below it is
// removed when its review closes) and the exam's duration, stored in seconds.
struct ExamSettings
{
    int leastMark = 0;
    int examSeconds = 0;
};

// Reads the bank's current values; both 0 when tab_plan has no row.
ExamSettings ReadExamSettings(bank::TDM1 &dm);

// The settings window shows whole minutes and stores what it shows: 5430 seconds show as 90 and go back as 5400.
inline int MinutesShown(int seconds)
{
    return seconds / 60;
}
inline int SecondsStored(int minutes)
{
    return minutes * 60;
}

// What "默认" offers: half the paper total for the threshold, two hours for the duration.
inline int DefaultThreshold(int paperTotal)
{
    return paperTotal / 2;
}
constexpr int DefaultExamMinutes = 120;

// The threshold field after a change: empty becomes "0", and a value above the paper total becomes the total
// (clamped, with the message "最低分数不能超过总分数！" for the window to show).
struct ThresholdCheck
{
    QString text;
    bool clamped = false;
};
ThresholdCheck CheckThreshold(const QString &text, int paperTotal);

// Stores the threshold and the duration (minutes) into the first row of tab_plan. False, with the bank unchanged,
// when either field does not hold a number or the bank refuses.
bool SaveExamSettings(bank::TDM1 &dm, const QString &threshold, const QString &minutes);

} // namespace exam
