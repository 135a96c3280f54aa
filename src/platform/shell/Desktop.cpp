#include "platform/shell/Desktop.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

namespace shell {

namespace {
QSize g_screen;
int g_dpi = 96;
bool g_recordOnly = false;
QStringList g_opened;
} // namespace

void Desktop::open(const QString &path)
{
    g_opened << path;
    if (!g_recordOnly)
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QSize Desktop::screenSize()
{
    if (g_screen.isValid())
        return g_screen;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

int Desktop::logicalDpi()
{
    if (g_screen.isValid())
        return g_dpi;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

void Desktop::setScreen(const QSize &size, int dpi)
{
    g_screen = size;
    g_dpi = dpi;
}

void Desktop::setRecordOnly(bool on)
{
    g_recordOnly = on;
}

QStringList Desktop::opened()
{
    return g_opened;
}

void Desktop::clearOpened()
{
    g_opened.clear();
}

} // namespace shell
