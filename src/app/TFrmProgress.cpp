#include "TFrmProgress.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>

namespace app {

namespace {
QPointer<TFrmProgress> g_progress;
}

TFrmProgress::TFrmProgress(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmProgress"));
    setWindowTitle(QStringLiteral("进度条"));
    setFixedSize(358, 63);
    setCursor(Qt::WaitCursor);
    // 14930369 and 11018526 are the window and frame colours, as the toolkit writes BGR numbers.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("app--TFrmProgress { background: rgb(193,208,227); border: 2px solid rgb(30,33,168); }"));
    Label1 = new QLabel(QStringLiteral("请等待..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 20, 330, 24);
    QFont bold = Label1->font();
    bold.setPixelSize(16);
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setStyleSheet(QStringLiteral("color: maroon; background: transparent;"));
}

void TFrmProgress::showStatus(const QString &text)
{
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    show();
    raise();
    repaint();
    Label1->setText(text);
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

ProgressScope::ProgressScope(const QString &text)
{
    if (!g_progress)
        g_progress = new TFrmProgress();
    g_progress->showStatus(text);
}

ProgressScope::~ProgressScope()
{
    if (g_progress)
        g_progress->hide();
}

void ProgressScope::setText(const QString &text)
{
    if (g_progress)
        g_progress->showStatus(text);
}

} // namespace app
