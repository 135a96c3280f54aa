#include "app/Program.h"

#include "platform/shell/Dialogs.h"
#include "app/MenuFile.h"
#include "bank/TDM1.h"
#include "ui/Pictures.h"
#include "ui/TFrmDlg.h"
#include "ui/TFrmProgress.h"
#include "app/TFrmStart.h"
#include "bank/ProgramValues.h"
#include "practice/win/TFrmBj.h"
#include "practice/win/TFrmJx.h"
#include "ui/WindowOpeners.h"

namespace app {

Program::Program() = default;

Program::~Program()
{
    ui::setFrmDlg(nullptr);
    ui::setFrmProgress(nullptr);
}

void InstallWindowOpeners(bank::TDM1 &dm)
{
    ui::WindowOpeners &hooks = ui::openers();
    hooks.explanation = [](QWidget *owner, bank::Dataset *dataset, const QString &field) {
        practice::TFrmJx window(owner);
        window.BindExplanation(dataset, field);
        shell::Dialogs::exec(window);
    };
    hooks.note = [&dm](QWidget *owner, bank::Dataset *dataset, const QString &field) {
        practice::TFrmBj window(dm, owner);
        window.BindNote(dataset, field);
        shell::Dialogs::exec(window);
        return bank::pv().NoteHasContent;
    };
}

std::unique_ptr<Program> StartProgram(const QString &appPath)
{
    ui::setPictureFolder(appPath + QStringLiteral("pic"));
    // The menu surface stands where a plug-in player used to; the start-up check is that its file loads.
    MenuFile menu;
    try {
        menu = loadMenuFile(appPath + QStringLiteral("pic/main.menu"));
    } catch (const MenuFileError &) {
        shell::Dialogs::message(nullptr, QMessageBox::Warning, QStringLiteral("提示"),
                                QStringLiteral("请安装Flash6插件文件！"));
        return nullptr;
    }

    auto program = std::make_unique<Program>();
    program->dm = std::make_unique<bank::TDM1>(appPath);
    if (!program->dm->DbConnected) {
        program->dm.reset();
        shell::Dialogs::message(nullptr, QMessageBox::Critical, QStringLiteral("错误"),
                                QStringLiteral("无法连接数据库！"));
        return nullptr;
    }
    InstallWindowOpeners(*program->dm);
    program->start = std::make_unique<TFrmStart>(*program->dm, menu);
    if (!program->start->created())
        return nullptr;
    program->progress = std::make_unique<ui::TFrmProgress>();
    ui::setFrmProgress(program->progress.get());
    program->dlg = std::make_unique<ui::TFrmDlg>();
    ui::setFrmDlg(program->dlg.get());
    return program;
}

} // namespace app
