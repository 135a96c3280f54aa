/*
 * Picks the smart-review questions of a scope as of the program clock's today, then runs them
 * through RunPracticeSet in a practice window that records its answers as review answers.
 */
#include "practice/win/SmartReviewRun.h"

#include "bank/domain/ProgramValues.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Clock.h"
#include "platform/shell/WaitCursor.h"
#include "practice/win/TFrmLxxt.h"
#include "ui/TFrmDlg.h"

#include <memory>

namespace practice {

bool RunSmartReview(bank::TDM1 &dm, QWidget *parent, const ReviewScope &scope, const QString &title,
                    const AroundRun &around)
{
    std::vector<ReviewPick> picks;
    {
        shell::WaitCursor wait;
        picks = SmartReviewPicks(dm.ADOCn1, bank::Clock::today(), scope);
    }
    // No picks means no selection to load, so the notice is shown here instead.
    if (picks.empty()) {
        ui::ShowDlg(QStringLiteral("提示"), smartReviewEmptyText(), 1, 0, QStringLiteral("NO"));
        return false;
    }
    // The maker keeps dm by reference and runs only inside RunPracticeSet, while dm is still
    // alive.
    const auto make = [&dm, parent] {
        auto window = std::make_unique<TFrmLxxt>(dm, parent);
        window->setAnswerSource(bank::AnswerHistory::Source::Review);
        return window;
    };
    return RunPracticeSet(make, SmartReviewSql(picks), title, around);
}

} // namespace practice
