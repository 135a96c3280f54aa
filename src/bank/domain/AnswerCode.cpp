/*
 * Maps a question type code to the answer pad's page, marks the types whose answer is withheld,
 * and turns the pad's pressed buttons into the stored letter string.
 */
#include "bank/domain/AnswerCode.h"

#include <algorithm>

namespace bank {

AnswerPage AnswerPageOfType(int typeCode)
{
    switch (typeCode) {
    case 61:
        return AnswerPage::Single;
    case 65:
        return AnswerPage::Multiple;
    case 66:
        return AnswerPage::Comprehensive;
    default:
        return AnswerPage::None;
    }
}

bool isNoAnswerType(int typeCode)
{
    return typeCode >= 74 && typeCode <= 77;
}

QString AnswerText(AnswerPage page, const std::array<bool, 6> &pressed, int optionCount)
{
    // A negative count shows no option and a count above six reads only the six buttons; e.g.
    // count 4 with C and E pressed gives "C".
    const int shown = std::clamp(optionCount, 0, 6);
    QString text;
    for (int i = 0; i < shown; ++i) {
        if (!pressed[size_t(i)])
            continue;
        text += QChar(u'A' + i);
        if (page == AnswerPage::Single)
            break;
    }
    return page == AnswerPage::None ? QString() : text;
}

} // namespace bank
