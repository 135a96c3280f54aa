#include "app/TFrmStart.h"

#include "app/BankNotices.h"
#include "app/MenuSurface.h"
#include "app/ProductInfo.h"
#include "app/Startup.h"
#include "app/TFrmAbout.h"
#include "bank/domain/ProgramValues.h"
#include "bank/domain/TDM1.h"
#include "exam/win/MockExam.h"
#include "exam/win/TFrmCheck.h"
#include "exam/win/TFrmEset.h"
#include "knowledge/win/TfrmLawsFaGui.h"
#include "platform/music/FluidPlayer.h"
#include "platform/shell/Desktop.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/Modal.h"
#include "practice/win/TFrmkmmc.h"
#include "tools/MusicControl.h"
#include "tools/win/TFrmConfig.h"
#include "tools/win/TFrmRz.h"
#include "tools/win/TFrmplan.h"
#include "tools/win/Tfrmchart.h"
#include "tools/win/Tfrmstxz.h"
#include "ui/ErrorText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace app {

using bank::pv;

TFrmStart::TFrmStart(bank::TDM1 &dm, const MenuFile &menu, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmStart"));
    setWindowTitle(productName());
    setStyleSheet(QStringLiteral("app--TFrmStart { background: white; }"));
    ShockwaveFlash1 = new MenuSurface(menu, pv().AppPath + QStringLiteral("pic/"), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ShockwaveFlash1);
    connect(ShockwaveFlash1, &MenuSurface::command, this,
            [this](const QString &name) { ShockwaveFlash1FSCommand(name); });
    MidiMediaPlayer = std::make_unique<music::FluidPlayer>();
    tools::setMusicPlayer(MidiMediaPlayer.get());
    FormCreate();
}

TFrmStart::~TFrmStart()
{
    if (tools::musicPlayer() == MidiMediaPlayer.get())
        tools::setMusicPlayer(nullptr);
}

void TFrmStart::FormCreate()
{
    if (shell::Desktop::logicalDpi() != 96) {
        qWarning("The screen runs at %d dpi, not 96", shell::Desktop::logicalDpi());
        shell::Dialogs::message(nullptr, QMessageBox::Warning, QStringLiteral("提示"),
                                QStringLiteral("推荐您在小字体下使用本软件，请在设置后重新运行！"));
        m_created = false;
        return;
    }
    const QSize screen = shell::Desktop::screenSize();
    m_screenWidth = screen.width();
    m_screenHeight = screen.height();
    pv().Screen = ScreenModeFor(shell::Desktop::availableGeometry().size());
    resize(pv().Screen == bank::ScreenMode::Compact ? QSize(800, 600) : QSize(1024, 768));
    m_created = true;
}

void TFrmStart::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrmStart::FormShow()
{
    // The window covers the screen. Without a window manager a full-screen request alone leaves it at its own
    // size, so the geometry is set as well.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen)
        setGeometry(screen->geometry());
    else
        resize(shell::Desktop::screenSize());
    pv().MusicOn = true;
    LoadAnswerTimes(m_dm);
    refreshStatus();
    if (ShockwaveFlash1)
        ShockwaveFlash1->setFocus();
    // The day's copy of the bank is taken once the menu shows, on a worker thread.
    StartDailyBackup(m_dm, this);
}

bool TFrmStart::FormCloseQuery()
{
    // Closing always goes on; the bank is closed cleanly so that nothing of the candidate's day is lost.
    try {
        m_dm.Cn1Table_plan.close();
        m_dm.Cn1Table_rz.close();
        m_dm.ADOCn1.close();
    } catch (const std::exception &e) {
        reportQuitError(&e, QStringLiteral("关闭题库时出错，程序将退出。"));
    } catch (...) {
        reportQuitError(nullptr, QStringLiteral("关闭题库时出错，程序将退出。"));
    }
    return true;
}

void TFrmStart::closeEvent(QCloseEvent *event)
{
    // Alt+F4 and the like ask the quit command's question first.
    if (!m_quitting && !confirmQuit()) {
        event->ignore();
        return;
    }
    m_quitting = true;
    FormCloseQuery();
    event->accept();
}

void TFrmStart::ShockwaveFlash1FSCommand(const QString &command, const QString &args)
{
    Q_UNUSED(args)
    struct Entry
    {
        const char *name;
        std::function<void()> handler;
    };
    using shell::Cursor;
    auto browser = [this](int subject) {
        return [this, subject] {
            shell::openModal<practice::TFrmkmmc>(Cursor::HourglassWhileLoading, m_dm, subject, this);
        };
    };
    auto settings = [this](ui::SettingsLayout layout) {
        return [this, layout] { shell::openModal<tools::TFrmConfig>(Cursor::Unchanged, m_dm, layout, this); };
    };
    // In the order the table is tested; windows of later stages plug in here.
    const Entry table[] = {
        {"ksdg", [this] { knowledgeBrowser(); }},
        {"zsd", [this] { knowledgeBrowser(); }},
        {"lx", browser(1)},
        {"lx2", browser(2)},
        {"lx3", browser(3)},
        {"lx4", browser(4)},
        {"lx5", browser(5)},
        {"szjh", [this] { shell::openModal<tools::TFrmplan>(Cursor::HourglassWhileLoading, m_dm, this); }},
        {"szks", [this] { shell::openModal<exam::TFrmEset>(Cursor::HourglassWhileLoading, m_dm, this); }},
        {"rz", [this] { shell::openModal<tools::TFrmRz>(Cursor::HourglassWhileLoading, m_dm, this); }},
        {"tj", [this] { shell::openModal<tools::Tfrmchart>(Cursor::HourglassWhileLoading, m_dm, this); }},
        {"sj", [this] { shell::openModal<tools::Tfrmstxz>(Cursor::Unchanged, m_dm, this); }},
        {"music", settings(ui::SettingsLayout::Music)},
        {"sztime", settings(ui::SettingsLayout::AnswerTimes)},
        {"fg", [this] { openPage(QStringLiteral("htm/regdigest.htm")); }},
        {"lxfs", [this] { openPage(QStringLiteral("htm/发行站及专业书店联系方式.htm")); }},
        {"help", [this] { openPage(QStringLiteral("htm/help.htm")); }},
        {"about", [this] { about(); }},
        {"quit", [this] { quit(); }},
        {"cj", [this] { shell::openModal<exam::TFrmCheck>(shell::Cursor::HourglassWhileLoading, m_dm, this); }},
        {"mnks", [this] { mnks(1); }},
        {"mnks2", [this] { mnks(2); }},
        {"mnks3", [this] { mnks(3); }},
        {"mnks4", [this] { mnks(4); }},
        {"mnks5", [this] { mnks(5); }},
    };
    for (const Entry &entry : table) {
        if (command == QLatin1String(entry.name)) {
            entry.handler();
            if (!m_quitting)
                refreshStatus();
            emit commandHandled(command);
            return;
        }
    }
}

void TFrmStart::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Back on the menu, the line under it shows today's answers as they are now (answers given in windows that
    // are still open, another day begun).
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_shown && !m_quitting)
        refreshStatus();
}

void TFrmStart::refreshStatus()
{
    ShockwaveFlash1->setStatusText(m_status.text(m_dm));
}

void TFrmStart::openPage(const QString &relativePath)
{
    shell::Desktop::open(pv().AppPath + relativePath);
}

void TFrmStart::knowledgeBrowser()
{
    shell::openModal<knowledge::TfrmLawsFaGui>(shell::Cursor::HourglassWhileLoading, m_dm, this);
}

void TFrmStart::about()
{
    shell::openModal<TFrmAbout>(shell::Cursor::Unchanged, this);
}

void TFrmStart::mnks(int subject)
{
    exam::mnks(m_dm, subject, subjectTitle(subject), this);
    pv().SubjectNo = subject;
}

void TFrmStart::quit()
{
    if (!confirmQuit())
        return;
    m_quitting = true;
    close();
}

bool TFrmStart::confirmQuit()
{
    // A plan that cannot be read never keeps the program open: the failure is reported and the program closes.
    PlanCheck check;
    try {
        check = CheckDailyPlan(m_dm);
    } catch (const std::exception &e) {
        reportQuitError(&e, QStringLiteral("无法核对今日学习计划，程序将退出。"));
        return true;
    } catch (...) {
        reportQuitError(nullptr, QStringLiteral("无法核对今日学习计划，程序将退出。"));
        return true;
    }
    switch (check.verdict) {
    case PlanVerdict::NoPlan:
        break;
    case PlanVerdict::Below:
        return shell::Dialogs::message(this, QMessageBox::Question, QStringLiteral("提示"),
                                       QStringLiteral("还未完成今日学习计划，要退出吗？"),
                                       QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    case PlanVerdict::Met:
        shell::Dialogs::message(this, QMessageBox::Information, QStringLiteral("提示"),
                                QStringLiteral("恭喜完成今日学习计划！"));
        break;
    case PlanVerdict::Exceeded:
        shell::Dialogs::message(this, QMessageBox::Information, QStringLiteral("提示"),
                                QStringLiteral("超额完成学习计划，要注意休息呦！"));
        break;
    }
    return true;
}

void TFrmStart::reportQuitError(const std::exception *error, const QString &context)
{
    // Whatever fails while the program closes is shown once; the rest goes to the log.
    if (m_quitReported) {
        qWarning("While closing: %s", error ? error->what() : "not a std::exception");
        return;
    }
    m_quitReported = true;
    ui::showError(this, error, context);
}

} // namespace app
