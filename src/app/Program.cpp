#include "app/Program.h"

#include "app/WindowHooks.h"

#include "app/BankNotices.h"
#include "app/MenuFile.h"
#include "app/ProductInfo.h"
#include "app/Startup.h"
#include "app/StartupProbe.h"
#include "app/TFrmStart.h"
#include "bank/domain/ProgramValues.h"
#include "bank/domain/TDM1.h"
#include "bank/files/BankSettings.h"
#include "bank/files/DataFolder.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/SingleInstance.h"
#include "ui/ErrorText.h"
#include "ui/Pictures.h"
#include "ui/TFrmDlg.h"
#include "ui/TFrmProgress.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>

#include <QTimer>

namespace app {

Program::Program() = default;

Program::~Program()
{
    RemoveWindowHooks();
    ui::setFrmDlg(nullptr);
    ui::setFrmProgress(nullptr);
}

std::unique_ptr<Program> StartProgram(const bank::Folders &folders)
{
    const QString &appPath = folders.program;
    bank::pv().AppPath = appPath;
    MakeFilesPrivate(folders.data);
    ui::setPictureFolder(appPath + QStringLiteral("pic"));
    QApplication::setWindowIcon(QIcon(appPath + QStringLiteral("pic/examdesk.png")));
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
    program->dm = std::make_unique<bank::TDM1>(folders.data);
    if (!program->dm->DbConnected) {
        // The cause in plain words under the message; the engine's or the file system's words in the log.
        const bank::TDM1::ConnectFailure cause = program->dm->ConnectCause;
        qWarning("The bank cannot be opened (%s): %s", ui::connectFailureName(cause),
                 qUtf8Printable(program->dm->ConnectError));
        const QString backup = BackupHint(*program->dm);
        program->dm.reset();
        shell::Dialogs::message(nullptr, QMessageBox::Critical, QStringLiteral("错误"),
                                QStringLiteral("无法连接数据库！\n") +
                                    ui::connectFailureText(cause, bank::bankPath(folders.data)) + backup);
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

namespace {

// The candidate's data on a first start in the user's folder. False when it cannot be made; the message is shown.
bool prepareData(const bank::Folders &folders)
{
    qInfo("Start-up: program folder %s, data in %s", qUtf8Printable(folders.program),
          qUtf8Printable(folders.perUser() ? folders.data : QStringLiteral("the program folder")));
    const bank::UserDataResult made = bank::prepareUserData(folders);
    switch (made.status) {
    case bank::UserDataResult::Status::Ready:
        return true;
    case bank::UserDataResult::Status::Made:
        qInfo("Start-up: the candidate's bank was made in %s from the program's", qUtf8Printable(folders.data));
        return true;
    case bank::UserDataResult::Status::Failed:
        break;
    }
    qWarning("Start-up: the candidate's data cannot be made in %s: %s", qUtf8Printable(folders.data),
             qUtf8Printable(made.reason));
    shell::Dialogs::message(nullptr, QMessageBox::Critical, QStringLiteral("错误"),
                            QStringLiteral("无法建立保存学习数据的文件夹：\n") +
                                QDir::toNativeSeparators(folders.data) +
                                QStringLiteral("\n请检查该文件夹的权限和磁盘空间后再启动。"));
    return false;
}

} // namespace

int RunProgram(const QString &executableFolder)
{
    ui::installErrorReporter();
    const bank::Folders folders = bank::foldersFor(executableFolder);
    if (!prepareData(folders))
        return 1;
    const QString bankFile = bank::bankPath(folders.data);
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

    const std::unique_ptr<Program> program = StartProgram(folders);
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
