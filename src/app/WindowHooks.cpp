#include "app/WindowHooks.h"

#include "authoring/win/TFrmInPut.h"
#include "authoring/win/TFrmSelectFG.h"
#include "authoring/win/TfrmTedit.h"
#include "bank/domain/ProgramValues.h"
#include "bank/domain/TDM1.h"
#include "exam/win/ExportPaper.h"
#include "knowledge/win/TfrmAnswFagui.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/Modal.h"
#include "practice/PracticeSelection.h"
#include "practice/win/PracticeRun.h"
#include "practice/win/SmartReviewRun.h"
#include "practice/win/TFrmBj.h"
#include "practice/win/TFrmJx.h"
#include "practice/win/TFrmRuleLxxt.h"
#include "tools/win/TFrmConfig.h"
#include "ui/WindowOpeners.h"

#include <memory>

namespace app {

void InstallWindowHooks(bank::TDM1 &dm)
{
    ui::WindowOpeners &hooks = ui::openers();
    // Every window's "设置" button opens the settings window.
    hooks.settings = [&dm](QWidget *owner, ui::SettingsLayout layout) {
        shell::openModal<tools::TFrmConfig>(shell::Cursor::Unchanged, dm, layout, owner);
    };
    hooks.explanation = [&dm](QWidget *owner, bank::Dataset *dataset, const QString &field) {
        practice::TFrmJx window(owner);
        window.BindExplanation(dataset, field);
        if (dataset)
            window.ShowAnswerRecord(dm.ADOCn1, *dataset);
        shell::Dialogs::exec(window);
    };
    hooks.note = [&dm](QWidget *owner, bank::Dataset *dataset, const QString &field) {
        practice::TFrmBj window(dm, owner);
        window.BindNote(dataset, field);
        shell::Dialogs::exec(window);
        return window.hasContent();
    };
    hooks.questionPoints = [&dm](QWidget *owner, const QString &questionId) {
        knowledge::TfrmAnswFagui window(dm, owner);
        if (!window.LoadPoints(questionId))
            return false;
        shell::Dialogs::exec(window);
        return true;
    };
    hooks.pointPractice = [&dm](QWidget *owner, const QString &pointId, const QString &pointName,
                                const ui::WindowOpeners::Around &around) {
        QWidget *parent = owner ? owner->parentWidget() : nullptr;
        return practice::RunPracticeSet(
            [&dm, parent]() -> std::unique_ptr<practice::TFrmLxxt> {
                return std::make_unique<practice::TFrmRuleLxxt>(dm, parent);
            },
            practice::PointPracticeSql(pointId), pointName, around);
    };
    hooks.smartReview = [&dm](QWidget *owner, const QString &outlineId, const QString &title,
                              const ui::WindowOpeners::Around &around) {
        return practice::RunSmartReview(dm, owner ? owner->parentWidget() : nullptr, {QString(), outlineId}, title,
                                        around);
    };
    hooks.exportPaper = [&dm](QWidget *owner, const QString &paperTable, const QString &paperTitle, int subject) {
        exam::ExportPaper(dm.ADOCn1, owner, paperTable, paperTitle, subject);
    };
    // Both authoring windows choose points in the picker and show its help page.
    const auto chooser = [&dm](QWidget *picker, const QStringList &attached) {
        const authoring::PickedPoints picked = authoring::TFrmSelectFG::pick(dm.ADOCn1, attached, picker);
        return picked.confirmed ? picked.ids : QStringList();
    };
    const auto help = [](QWidget *helpOwner) { authoring::TFrmSelectFG::showHelp(helpOwner); };
    hooks.questionEntry = [&dm, chooser, help](QWidget *owner, const QString &chapterCode, const QString &chapterName) {
        authoring::TFrmInPut window(dm, chapterCode, chapterName, owner);
        window.setPointChooser(chooser);
        window.setHelpPage(help);
        shell::Dialogs::exec(window);
        return window.SavedCount();
    };
    hooks.questionEditor = [&dm, chooser, help](QWidget *owner, const QString &questionId) {
        authoring::TfrmTedit window(dm, questionId, owner);
        if (!window.Loaded())
            return false;
        window.setPointChooser(chooser);
        window.setHelpPage(help);
        shell::Dialogs::exec(window);
        return window.Saved();
    };
}

void RemoveWindowHooks()
{
    ui::openers() = ui::WindowOpeners();
}

} // namespace app
