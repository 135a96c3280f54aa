#include "app/Program.h"

#include "platform/shell/Dialogs.h"
#include "app/BankNotices.h"
#include "app/MenuFile.h"
#include "bank/TDM1.h"
#include "ui/Pictures.h"
#include "ui/TFrmDlg.h"
#include "ui/TFrmProgress.h"
#include "app/TFrmStart.h"

#include <QTimer>

namespace app {

Program::Program() = default;

Program::~Program()
{
    ui::setFrmDlg(nullptr);
    ui::setFrmProgress(nullptr);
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
        QString text = QStringLiteral("无法连接数据库！");
        if (program->dm->ConnectCause == bank::TDM1::ConnectFailure::ReadOnly)
            text += QLatin1Char('\n') + ReadOnlyBankText();
        program->dm.reset();
        shell::Dialogs::message(nullptr, QMessageBox::Critical, QStringLiteral("错误"), text);
        return nullptr;
    }
    program->start = std::make_unique<TFrmStart>(*program->dm, menu);
    if (!program->start->created())
        return nullptr;
    program->progress = std::make_unique<ui::TFrmProgress>();
    ui::setFrmProgress(program->progress.get());
    program->dlg = std::make_unique<ui::TFrmDlg>();
    ui::setFrmDlg(program->dlg.get());
    // Once the menu is on the screen: what opening the bank found beside it.
    QTimer::singleShot(0, program->start.get(),
                       [dm = program->dm.get(), start = program->start.get()] { ShowBankNotices(*dm, start); });
    return program;
}

} // namespace app
