/*
 * Opens and closes the study log in newest-first order and sums every day's answers and wrong
 * answers into an overall score.
 */
#include "tools/StudyLog.h"

#include "bank/domain/StudyText.h"
#include "bank/domain/TDM1.h"

namespace tools {

void OpenStudyLog(bank::TDM1 &dm)
{
    bank::Dataset &rz = dm.Cn1Table_rz;
    if (!rz.active())
        rz.open();
    // The sort is set after opening and the cursor moved to the first row, so the grid starts on
    // the newest day.
    rz.setSort(QStringLiteral("A1 DESC"));
    rz.first();
}

void CloseStudyLog(bank::TDM1 &dm)
{
    dm.Cn1Table_rz.close();
    // The sort is dropped after closing, so the next open starts without it.
    dm.Cn1Table_rz.setSort(QString());
}

LogTotals StudyLogTotals(bank::TDM1 &dm)
{
    // Cn1Query1 is shared, so its query is replaced here and it is closed again below.
    bank::Dataset &q = dm.Cn1Query1;
    q.close();
    q.setQuery(QStringLiteral("select sum(A2) as count_d1,sum(A3) as count_d2 from tab_rz "));
    q.open();
    LogTotals totals;
    if (!q.isEmpty()) {
        // An empty log sums to null, which reads as 0.
        totals.answers = q.value(QStringLiteral("count_d1")).toLongLong();
        totals.wrong = q.value(QStringLiteral("count_d2")).toLongLong();
    }
    q.close();
    // Fewer than one answer shows "0" without calling AccuracyText.
    totals.score = totals.answers < 1 ? QStringLiteral("0") : bank::AccuracyText(totals.answers, totals.wrong);
    return totals;
}

} // namespace tools
