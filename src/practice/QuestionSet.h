#pragma once

#include "bank/domain/ProgramValues.h"

#include <QList>
#include <QString>

namespace bank {
class Dataset;
class TDM1;
} // namespace bank

namespace practice {

// Starts a practice run: every question of the bank loses the mark of the previous run (e2_1), then the
// selection is opened into the data module's question set Cn1Query_tm, on its first row. False when it selects
// nothing.
bool LoadQuestionSet(bank::TDM1 &dm, const bank::SqlText &selection);

// One button of the type board: "任意" (code 0) first, then each type of the subject's type table in code order,
// disabled when the run holds no question of it. Called on a freshly loaded set, before any type filter.
struct TypeChoice
{
    int code = 0;
    QString name;
    bool enabled = true;
};
QList<TypeChoice> TypeBoardChoices(bank::TDM1 &dm, const bank::Dataset &questions);

// The question set's filter for a type button: every type for code 0.
QString TypeFilterText(int typeCode);

} // namespace practice
