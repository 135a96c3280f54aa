#include "app/TFrmStart.h"

#include "platform/shell/Desktop.h"
#include "platform/shell/Dialogs.h"
#include "app/MenuSurface.h"
#include "app/ProductInfo.h"
#include "bank/ProgramValues.h"
#include "app/Startup.h"
#include "bank/TDM1.h"
#include "app/TFrmAbout.h"
#include "exam/win/MockExam.h"
#include "exam/win/TFrmCheck.h"
#include "exam/win/TFrmEset.h"
#include "platform/shell/Modal.h"
#include "practice/win/TFrmkmmc.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace app {

using bank::pv;

namespace {
QPointer<TFrmStart> g_start;
}

TFrmStart *FrmStart()
{
    return g_start;
}

TFrmStart::TFrmStart(bank::TDM1 &dm, const MenuFile &menu, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_dm(dm)
{
    g_start = this;
    setObjectName(QStringLiteral("FrmStart"));
    setWindowTitle(productName());
    setStyleSheet(QStringLiteral("app--TFrmStart { background: white; }"));
    ShockwaveFlash1 = new MenuSurface(menu, pv().AppPath + QStringLiteral("pic/"), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ShockwaveFlash1);
    connect(ShockwaveFlash1, &MenuSurface::command, this,
            [this](const QString &name) { ShockwaveFlash1FSCommand(name); });
    FormCreate();
}

void TFrmStart::FormCreate()
{
    if (shell::Desktop::logicalDpi() != 96) {
        shell::Dialogs::message(nullptr, QMessageBox::Warning, QStringLiteral("提示"),
                                QStringLiteral("推荐您在小字体下使用本软件，请在设置后重新运行！"));
        m_created = false;
        return;
    }
    const QSize screen = shell::Desktop::screenSize();
    m_screenWidth = screen.width();
    m_screenHeight = screen.height();
    pv().ScreenMode = ScreenModeFor(screen);
    resize(pv().ScreenMode == QLatin1String("800") ? QSize(800, 600) : QSize(1024, 768));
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
}

bool TFrmStart::FormCloseQuery()
{
    // Closing always goes on; the bank is closed cleanly so that nothing of the candidate's day is lost.
    try {
        m_dm.Cn1Table_plan.close();
        m_dm.Cn1Table_rz.close();
        m_dm.ADOCn1.close();
    } catch (...) {
    }
    return true;
}

void TFrmStart::closeEvent(QCloseEvent *event)
{
    // Only the quit command closes the main window; Alt+F4 and the like ask the same question first.
    if (!m_quitting) {
        event->ignore();
        quit();
        return;
    }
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
    auto browser = [this](int subject) {
        return [this, subject] {
            pv().KmmcSubjectNo = subject;
            shell::openModal<practice::TFrmkmmc>(shell::Cursor::HourglassWhileLoading, m_dm, this);
        };
    };
    // In the order the table is tested; windows of later stages plug in here.
    const Entry table[] = {
        {"ksdg", [] {}},
        {"zsd", [] {}},
        {"lx", browser(1)},
        {"lx2", browser(2)},
        {"lx3", browser(3)},
        {"lx4", browser(4)},
        {"lx5", browser(5)},
        {"szjh", [] {}},
        {"szks", [this] { shell::openModal<exam::TFrmEset>(shell::Cursor::HourglassWhileLoading, m_dm, this); }},
        {"rz", [] {}},
        {"tj", [] {}},
        {"sj", [] {}},
        {"music", [] { pv().ConfigLayout = 0; }},
        {"sztime", [] { pv().ConfigLayout = 1; }},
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

void TFrmStart::refreshStatus()
{
    ShockwaveFlash1->setStatusText(DayStatusText(m_dm));
}

void TFrmStart::openPage(const QString &relativePath)
{
    shell::Desktop::open(pv().AppPath + relativePath);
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
    const PlanCheck check = CheckDailyPlan(m_dm);
    switch (check.verdict) {
    case PlanVerdict::NoPlan:
        break;
    case PlanVerdict::Below:
        if (shell::Dialogs::message(this, QMessageBox::Question, QStringLiteral("提示"),
                                    QStringLiteral("还未完成今日学习计划，要退出吗？"),
                                    QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
            return;
        break;
    case PlanVerdict::Met:
        shell::Dialogs::message(this, QMessageBox::Information, QStringLiteral("提示"),
                                QStringLiteral("恭喜完成今日学习计划！"));
        break;
    case PlanVerdict::Exceeded:
        shell::Dialogs::message(this, QMessageBox::Information, QStringLiteral("提示"),
                                QStringLiteral("超额完成学习计划，要注意休息呦！"));
        break;
    }
    m_quitting = true;
    close();
}

} // namespace app
