#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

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
    static int logicalDpi();

    // --- for tests ---
    static void setScreen(const QSize &size, int dpi = 96); // an invalid size returns to the real screen
    static void setRecordOnly(bool on);                     // record open() calls instead of opening
    static QStringList opened();
    static void clearOpened();
};

} // namespace shell
