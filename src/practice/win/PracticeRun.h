#pragma once

// One practice run as its launchers start it: the window made and loaded, its hint set, and run.

#include "bank/domain/ProgramValues.h"

#include <QString>

#include <functional>
#include <memory>

namespace practice {

class TFrmLxxt;

// Runs the practice window while the caller steps aside (or simply runs it).
using AroundRun = std::function<void(const std::function<void()> &run)>;

// A practice window made by `make` and loaded with `selection`, both under the wait cursor, with `hint` on its
// hint board, handed to `around` to run. False when the selection is empty: no window is shown.
bool RunPracticeSet(const std::function<std::unique_ptr<TFrmLxxt>()> &make, const bank::SqlText &selection,
                    const QString &hint, const AroundRun &around);

} // namespace practice
