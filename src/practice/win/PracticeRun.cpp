/*
 * Makes, loads and runs one practice window; making and loading happen under the wait cursor,
 * whose scope ends before the hint is set.
 */
#include "practice/win/PracticeRun.h"

#include "platform/shell/Dialogs.h"
#include "platform/shell/WaitCursor.h"
#include "practice/win/TFrmLxxt.h"
#include "ui/QuestionView.h"

#include <QLabel>

namespace practice {

bool RunPracticeSet(const std::function<std::unique_ptr<TFrmLxxt>()> &make, const bank::SqlText &selection,
                    const QString &hint, const AroundRun &around)
{
    std::unique_ptr<TFrmLxxt> window;
    {
        shell::WaitCursor wait;
        window = make();
        // On an empty selection the unique_ptr destroys the window, which was never shown.
        if (!window->LoadQuestionSet(selection))
            return false;
    }
    window->view()->epLabel2->setText(hint);
    // The window stays alive on this stack until `around` returns.
    around([&window] { shell::Dialogs::exec(*window); });
    return true;
}

} // namespace practice
