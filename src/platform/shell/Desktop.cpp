/*
 * Answers screen queries from the primary screen unless a test has set a valid size with
 * setScreen. In that case the stored size, resolution and bottom panel height take over. open
 * records every path it is given and launches it only when record-only mode is off. All of this
 * state lives in file globals shared by the static methods.
 */
#include "platform/shell/Desktop.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QWidget>

#include <algorithm>

namespace shell {

namespace {
// A default QSize is invalid, so the real screen applies until setScreen gives a valid size.
QSize g_screen;
int g_dpi = 96;
int g_panel = 0;
bool g_recordOnly = false;
QStringList g_opened;
} // namespace

void Desktop::open(const QString &path)
{
    // Recorded even when the file is really opened.
    g_opened << path;
    if (!g_recordOnly)
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QSize Desktop::screenSize()
{
    if (g_screen.isValid())
        return g_screen;
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen, 1024×768 is assumed.
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

QRect Desktop::availableGeometry()
{
    if (g_screen.isValid())
        return QRect(QPoint(0, 0), g_screen - QSize(0, g_panel));
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void Desktop::centre(QWidget *window)
{
    const QRect area = availableGeometry();
    QRect frame = window->frameGeometry();
    // A 1200-pixel-wide frame centred in a 1024-wide area would start near x = -88; the next two
    // lines move it back to the area's edge.
    frame.moveCenter(area.center());
    // A window larger than the area keeps its top left corner (and its title) inside it.
    frame.moveLeft(std::max(frame.left(), area.left()));
    frame.moveTop(std::max(frame.top(), area.top()));
    window->move(frame.topLeft());
}

int Desktop::logicalDpi()
{
    // The stored resolution counts only while a test screen is set.
    if (g_screen.isValid())
        return g_dpi;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

void Desktop::setScreen(const QSize &size, int dpi, int panel)
{
    g_screen = size;
    g_dpi = dpi;
    g_panel = panel;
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
