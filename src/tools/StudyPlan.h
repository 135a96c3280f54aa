#pragma once

#include <QString>

namespace bank {
class TDM1;
}

namespace tools {

// The plan columns of the settings row: PlanMark 0 plans answers per day, 1 study minutes per day.
struct StudyPlan
{
    int mark = 0;
    int amount = 0;
    int minutes = 0;
    QString examDate; // ISO text, empty when not set
};

// Reads the first row of the plan table, opening it when closed.
StudyPlan ReadStudyPlan(bank::TDM1 &dm);

// Writes the plan into the first row (a bank without a settings row gets one). Counts are kept within 0..999,
// the kind within 0..1.
void SaveStudyPlan(bank::TDM1 &dm, const StudyPlan &plan);

} // namespace tools
