#include "exam/History.h"

#include "bank/Database.h"
#include "bank/TDM1.h"

#include <cmath>

namespace exam {

HistoryCounters ReadHistoryCounters(bank::TDM1 &dm, int paperTotal)
{
    HistoryCounters counters;
    bank::Statement stmt(dm.ADOCn1, QStringLiteral("SELECT count(*), count(CASE WHEN A6 >= ? THEN 1 END), avg(A6) "
                                                   "FROM tab_cj"));
    stmt.bind(1, PassMark(paperTotal));
    if (stmt.step()) {
        counters.exams = stmt.value(0).toInt();
        counters.passes = stmt.value(1).toInt();
        const QVariant average = stmt.value(2);
        counters.average = average.isNull() ? 0 : int(std::lround(average.toDouble()));
    }
    return counters;
}

QString KeepThresholdNote(int leastMark)
{
    return QStringLiteral("[提示]：成绩少于 ") + QString::number(leastMark) + QStringLiteral(" 分的试卷，不被保留。");
}

} // namespace exam
