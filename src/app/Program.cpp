#include "app/Program.h"

#include "app/WindowHooks.h"

#include "app/BankNotices.h"
#include "app/MenuFile.h"
#include "app/ProductInfo.h"
#include "app/Startup.h"
#include "app/StartupProbe.h"
#include "app/TFrmStart.h"
#include "bank/domain/TDM1.h"
#include "bank/files/BankSettings.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/SingleInstance.h"
#include "ui/ErrorText.h"
#include "ui/Pictures.h"
#include "ui/TFrmDlg.h"
#include "ui/TFrmProgress.h"

#include <QApplication>
#include <QFileInfo>

#include <QTimer>

namespace app {

Program::Program() = default;

Program::~Program()
{
    RemoveWindowHooks();
    ui::setFrmDlg(nullptr);
    ui::setFrmProgress(nullptr);
}

std::unique_ptr<Program> StartProgram(const QString &appPath)
{
    MakeFilesPrivate(appPath);
    ui::setPictureFolder(appPath + QStringLiteral("pic"));
    // The menu surface stands where a plug-in player used to; the start-up check is that its file loads.
    MenuFile menu;
    try {
        menu = loadMenuFile(appPath + QStringLiteral("pic/main.menu"));
    } catch (const MenuFileError &e) {
        qWarning("The menu file cannot be read (line %d): %s", e.line, qUtf8Printable(e.message));
        shell::Dialogs::message(nullptr, QMessageBox::Warning, QStringLiteral("提示"),
                                QStringLiteral("请安装Flash6插件文件！"));
        return nullptr;
    }

    auto program = std::make_unique<Program>();
    program->dm = std::make_unique<bank::TDM1>(appPath);
    if (!program->dm->DbConnected) {
        // The cause in plain words under the message; the engine's or the file system's words in the log.
        const bank::TDM1::ConnectFailure cause = program->dm->ConnectCause;
        qWarning("The bank cannot be opened (%s): %s", ui::connectFailureName(cause),
                 qUtf8Printable(program->dm->ConnectError));
        const QString backup = BackupHint(*program->dm);
        program->dm.reset();
        shell::Dialogs::message(nullptr, QMessageBox::Critical, QStringLiteral("错误"),
                                QStringLiteral("无法连接数据库！\n") +
                                    ui::connectFailureText(cause, bank::bankPath(appPath)) + backup);
        return nullptr;
    }
    InstallWindowHooks(*program->dm);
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

int RunProgram(const QString &appPath)
{
    ui::installErrorReporter();
    const QString bankFile = bank::bankPath(appPath);
    shell::SingleInstance instance(shell::SingleInstance::nameFor(applicationId(), bankFile),
                                   QFileInfo(bankFile).absolutePath() + QStringLiteral("/examdesk.instance.lock"));
    switch (instance.claim()) {
    case shell::SingleInstance::Claim::Alone:
        break;
    case shell::SingleInstance::Claim::AnotherAnswered:
        return 0;
    case shell::SingleInstance::Claim::BankInUse:
        qWarning("Start-up: the bank %s is held by a copy that does not answer", qUtf8Printable(bankFile));
        shell::Dialogs::message(nullptr, QMessageBox::Warning, QStringLiteral("提示"),
                                QStringLiteral("题库正被另一位用户运行的本软件使用，请等对方退出后再启动！"));
        return 1;
    }

    const std::unique_ptr<Program> program = StartProgram(appPath);
    if (!program)
        return 1;
    TFrmStart *start = program->start.get();
    QObject::connect(&instance, &shell::SingleInstance::activationRequested, start,
                     [start] { shell::bringForward(start); });
    start->show();
    ReportReadyIfAsked(start);
    return QApplication::exec();
}

} // namespace app
