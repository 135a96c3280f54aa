/*
 * Looks up a question type's answer timer interval and holds the one program-wide ProgramValues
 * instance.
 */
#include "bank/domain/ProgramValues.h"

namespace bank {

int ProgramValues::answerTicksOf(int typeCode) const
{
    const qsizetype i = AnswerTypeCodes.indexOf(typeCode);
    return i >= 0 && i < AnswerTicks.size() ? AnswerTicks.at(i) : 600;
}

ProgramValues &pv()
{
    static ProgramValues values;
    return values;
}

} // namespace bank
