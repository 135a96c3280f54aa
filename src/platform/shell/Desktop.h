#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace shell {

// The desktop around the program: the shell's "open" action and the screen's size and resolution. Tests set the
// screen and read what was opened instead of starting a browser.
class Desktop
{
public:
    // Opens a file (a page of the program folder, a document made for the candidate) with the desktop's default
    // program, without waiting or checking.
    static void open(const QString &path);

    static QSize screenSize();
    // The part of the screen that windows may take: without the desktop's panels.
    static QRect availableGeometry();
    // Moves a top-level window to the middle of the available part of the screen.
    static void centre(QWidget *window);
    static int logicalDpi();

    // --- for tests ---
    // An invalid size returns to the real screen; the available part is the screen less `panel` pixels at the bottom.
    static void setScreen(const QSize &size, int dpi = 96, int panel = 0);
    static void setRecordOnly(bool on); // record open() calls instead of opening
    static QStringList opened();
    static void clearOpened();
};

} // namespace shell
