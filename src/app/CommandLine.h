#pragma once

#include <QString>
#include <QStringList>

namespace app {

// What the program is asked to do by its command line. It is read before anything else is made (no window, no
// display, no bank), so that "--version" and "--help" answer on any terminal. The toolkit's own single-dash options
// ("-platform offscreen", "-style Fusion", ...) are left to the toolkit.
struct CommandLine
{
    enum class Action
    {
        Run,
        Version, // print `text` and end with 0
        Help,    // print `text` and end with 0
        Error    // print `text` on the error output and end with 2
    };
    Action action = Action::Run;
    QString text;
};

// `arguments` without the program's own name.
CommandLine ParseCommandLine(const QStringList &arguments);

QString UsageText();
QString VersionText();

} // namespace app
