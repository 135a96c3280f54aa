#pragma once

#include "bank/AnswerCode.h"

namespace practice {

using bank::AnswerPage;
using bank::AnswerPageOfType;
using bank::AnswerText;
using bank::isNoAnswerType;
using bank::isRightAnswer;

} // namespace practice
