#include "practice/win/SmartReviewRun.h"

#include "bank/domain/ProgramValues.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Clock.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/WaitCursor.h"
#include "practice/win/TFrmLxxt.h"
#include "ui/QuestionView.h"
#include "ui/TFrmDlg.h"

#include <QLabel>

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
    if (picks.empty()) {
        ui::ShowDlg(QStringLiteral("提示"), smartReviewEmptyText(), 1, 0, QStringLiteral("NO"));
        return false;
    }
    std::unique_ptr<TFrmLxxt> window;
    {
        shell::WaitCursor wait;
        window = std::make_unique<TFrmLxxt>(dm, parent);
        window->setAnswerSource(bank::AnswerHistory::Source::Review);
        if (!window->LoadQuestionSet(SmartReviewSql(picks)))
            return false;
    }
    window->view()->epLabel2->setText(title);
    around([&window] { shell::Dialogs::exec(*window); });
    return true;
}

} // namespace practice
