/*
 * Shows one parentless status box over the window doing the work. showStatus ties the box to an
 * owner as a transient window, centres it and paints it at once. ProgressScope shows the box when
 * constructed and hides it when destroyed, reusing one instance held in a guarded global.
 */
#include "ui/TFrmProgress.h"

#include "platform/shell/Desktop.h"
#include "ui/Pictures.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QWindow>

namespace ui {

namespace {
QPointer<TFrmProgress> g_progress;
}

TFrmProgress::TFrmProgress(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmProgress"));
    setWindowTitle(QStringLiteral("进度条"));
    setFixedSize(358, 63);
    setCursor(Qt::WaitCursor);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("ui--TFrmProgress { background: %1; border: 2px solid %2; }")
                      .arg(cssFromBgr(14930369), cssFromBgr(11018526)));
    Label1 = new QLabel(QStringLiteral("请等待..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 20, 330, 24);
    QFont bold = Label1->font();
    bold.setPixelSize(16);
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setStyleSheet(QStringLiteral("color: maroon; background: transparent;"));
}

void TFrmProgress::showStatus(const QString &text, QWidget *owner)
{
    // Above its owner window while the work runs, and never above other programs: the window manager keeps a
    // transient window over the window it belongs to. No widget parent, so the owner never deletes it.
    if (!owner)
        owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    if (owner == this)
        owner = nullptr;
    // Forces the native window to exist, so windowHandle is not null when the transient parent is
    // set.
    winId();
    if (QWindow *handle = windowHandle())
        handle->setTransientParent(owner ? owner->window()->windowHandle() : nullptr);
    shell::Desktop::centre(this);
    show();
    raise();
    repaint();
    Label1->setText(text);
    // Lets the new text paint while the caller's work blocks the event loop; clicks and keys stay
    // queued until later.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TFrmProgress *FrmProgress()
{
    return g_progress;
}

void setFrmProgress(TFrmProgress *progress)
{
    g_progress = progress;
}

ProgressScope::ProgressScope(const QString &text, QWidget *owner) : m_owner(owner)
{
    if (!g_progress)
        g_progress = new TFrmProgress();
    g_progress->showStatus(text, owner);
}

ProgressScope::~ProgressScope()
{
    // Hidden, not deleted: the next scope reuses the same box.
    if (g_progress)
        g_progress->hide();
}

void ProgressScope::setText(const QString &text)
{
    // m_owner is a QPointer, so an owner destroyed in the meantime reads null and the active
    // window is used instead.
    if (g_progress)
        g_progress->showStatus(text, m_owner);
}

} // namespace ui
