#pragma once

#include "platform/shell/Dialogs.h"
#include "platform/shell/WaitCursor.h"

#include <QDialog>
#include <QTimer>

#include <memory>
#include <optional>

namespace shell {

enum class Cursor { Unchanged, HourglassWhileLoading };

// How every window of the program is opened: created by its opener, shown modally, destroyed when it closes.
// With HourglassWhileLoading the hourglass shows while the window is made and loads its data, and the normal
// cursor returns once it is on screen, and in any case when it is gone, also after an error.
template <typename Window, typename... Args>
int openModal(Cursor cursor, Args &&...args)
{
    std::optional<WaitCursor> wait;
    if (cursor == Cursor::HourglassWhileLoading)
        wait.emplace();
    std::unique_ptr<Window> window = std::make_unique<Window>(std::forward<Args>(args)...);
    if (wait)
        QTimer::singleShot(0, window.get(), [&wait] { wait->restore(); });
    return Dialogs::exec(*window);
}

} // namespace shell
