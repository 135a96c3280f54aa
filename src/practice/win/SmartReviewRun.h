#pragma once

#include "practice/ReviewQueue.h"
#include "practice/win/PracticeRun.h"

#include <QString>

class QWidget;

namespace bank {
class TDM1;
}

namespace practice {

// The smart review of a scope, as both browsers start it: its questions picked (under the wait cursor), run in the
// chapter practice window captioned "智能复习" with `title` as its hint and their answers recorded as review
// answers. A scope with nothing to review says so. `around` runs the window (the caller steps aside meanwhile).
// True when a run was shown.
bool RunSmartReview(bank::TDM1 &dm, QWidget *parent, const ReviewScope &scope, const QString &title,
                    const AroundRun &around);

} // namespace practice
