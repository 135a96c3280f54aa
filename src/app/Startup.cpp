#include "app/Startup.h"

#include "bank/Clock.h"
#include "bank/Counters.h"
#include "bank/ProgramValues.h"
#include "bank/StudyText.h"
#include "bank/TDM1.h"

#include <cmath>

namespace app {

using bank::pv;

QString ScreenModeFor(const QSize &screen)
{
    return screen.width() == 800 || screen.height() == 600 ? QStringLiteral("800") : QStringLiteral("1024");
}

int AnswerTickOf(double minutes)
{
    // Times are kept with one decimal; the small allowance stops 0.3 x 600 from truncating to 179.
    return int(std::trunc(minutes * 600.0 + 1e-6));
}

void LoadAnswerTimes(bank::TDM1 &dm)
{
    if (pv().SubjectNo == 0)
        pv().SubjectNo = 1;
    bank::Dataset &q = dm.Cn1Query1;
    q.close();
    q.setQuery(QStringLiteral("select * from tab_tx%1").arg(pv().subject()));
    q.open();
    if (q.isEmpty())
        return;
    QList<int> ticks, codes;
    for (q.first(); !q.eof(); q.next()) {
        ticks << AnswerTickOf(q.value(QStringLiteral("time")).toDouble());
        codes << q.intValue(QStringLiteral("A1"));
    }
    pv().AnswerTicks = ticks;
    pv().AnswerTypeCodes = codes;
}

namespace {

// The settings row, read as the first row of the plan table.
bank::Dataset &planRow(bank::TDM1 &dm)
{
    bank::Dataset &plan = dm.Cn1Table_plan;
    if (!plan.active())
        plan.open();
    plan.first();
    return plan;
}

// Today's answers and study minutes; a day without a log row has neither.
struct TodayLog
{
    qint64 answers = 0;
    qint64 minutes = 0;
};

TodayLog todayLog(bank::TDM1 &dm)
{
    TodayLog today;
    bank::Dataset &rz = dm.Cn1Table_rz;
    if (!rz.active())
        rz.open();
    if (rz.locate(QStringLiteral("A1"), bank::Clock::todayText())) {
        today.answers = bank::CounterValue(rz.value(QStringLiteral("A2")));
        today.minutes = bank::TimeTextToSeconds(rz.text(QStringLiteral("D1"))) / 60;
    }
    return today;
}

} // namespace

PlanCheck CheckDailyPlan(bank::TDM1 &dm)
{
    bank::Dataset &plan = planRow(dm);
    const int mark = plan.intValue(QStringLiteral("PlanMark"));
    const int amount = plan.intValue(QStringLiteral("PlanAmount"));
    const int minutesPlanned = plan.intValue(QStringLiteral("PlanTime"));
    const TodayLog today = todayLog(dm);

    PlanCheck check;
    if (mark == 0) {
        check.measured = today.answers;
        check.planned = amount;
    } else if (mark == 1) {
        check.measured = today.minutes;
        check.planned = minutesPlanned;
    } else {
        return check;
    }
    check.verdict = check.measured < check.planned    ? PlanVerdict::Below
                    : check.measured == check.planned ? PlanVerdict::Met
                                                      : PlanVerdict::Exceeded;
    return check;
}

QString DayStatusText(bank::TDM1 &dm)
{
    const QDate today = bank::Clock::today();
    QStringList parts{QStringLiteral("今天是 ") + today.toString(QStringLiteral("yyyy年M月d日"))};
    const QDate exam = QDate::fromString(planRow(dm).text(QStringLiteral("ExamDate")).left(10), Qt::ISODate);
    if (exam.isValid()) {
        const qint64 days = today.daysTo(exam);
        parts << (days > 0    ? QStringLiteral("距离考试还有 %1 天").arg(days)
                  : days == 0 ? QStringLiteral("今天就是考试日，祝您顺利！")
                              : QStringLiteral("考试日已过"));
    }
    parts << QStringLiteral("今日已做 %1 道题").arg(todayLog(dm).answers);
    return parts.join(QStringLiteral("　·　"));
}

} // namespace app
