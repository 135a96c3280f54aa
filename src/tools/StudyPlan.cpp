/*
 * Reads and writes the plan columns of the first row of the plan table. Both go through planTable,
 * which opens the table when needed and always positions on that row.
 */
#include "tools/StudyPlan.h"

#include "bank/domain/TDM1.h"

#include <algorithm>

namespace tools {

namespace {

bank::Dataset &planTable(bank::TDM1 &dm)
{
    bank::Dataset &plan = dm.Cn1Table_plan;
    if (!plan.active())
        plan.open();
    plan.first();
    return plan;
}

} // namespace

StudyPlan ReadStudyPlan(bank::TDM1 &dm)
{
    bank::Dataset &table = planTable(dm);
    StudyPlan plan;
    // A table without rows yields the default plan: mark 0, counts 0, no exam date.
    if (table.isEmpty())
        return plan;
    plan.mark = table.intValue(QStringLiteral("PlanMark"));
    plan.amount = table.intValue(QStringLiteral("PlanAmount"));
    plan.minutes = table.intValue(QStringLiteral("PlanTime"));
    plan.examDate = table.text(QStringLiteral("ExamDate"));
    return plan;
}

void SaveStudyPlan(bank::TDM1 &dm, const StudyPlan &plan)
{
    bank::Dataset &table = planTable(dm);
    // The first save on an empty table appends the row; later saves edit the first row in place.
    if (table.isEmpty())
        table.append();
    else
        table.edit();
    // Out-of-range values are clamped, not refused: an amount of 1500 is stored as 999, a mark of
    // 3 as 1, and -5 as 0. The exam date is stored as given.
    table.setValue(QStringLiteral("PlanAmount"), std::clamp(plan.amount, 0, 999));
    table.setValue(QStringLiteral("PlanTime"), std::clamp(plan.minutes, 0, 999));
    table.setValue(QStringLiteral("ExamDate"), plan.examDate);
    table.setValue(QStringLiteral("PlanMark"), std::clamp(plan.mark, 0, 1));
    table.post();
}

} // namespace tools
