#pragma once

#include <QString>

namespace bank {
class TDM1;
}

namespace tools {

// Opens the study log table (when closed) with the newest day first.
void OpenStudyLog(bank::TDM1 &dm);
// Closes it again and drops the order, so the next daily update finds the table as it always does.
void CloseStudyLog(bank::TDM1 &dm);

// The sums over every day: answers, wrong answers and the overall score ("0" before the first answer).
struct LogTotals
{
    qint64 answers = 0;
    qint64 wrong = 0;
    QString score = QStringLiteral("0");
};
LogTotals StudyLogTotals(bank::TDM1 &dm);

} // namespace tools
