#pragma once

#include <QString>
#include <QtGlobal>

namespace shell {

// The program's log file: one timestamped line for each thing that went wrong and why, in the user's data folder
// (on Linux ~/.local/share/examdesk/examdesk.log), appended across runs. The candidate sees the program's own
// messages; the engine's words, paths and error codes go here.
//
// Every layer writes to it through Qt's message functions (qWarning, qCritical, qInfo), so the bank, which knows
// no more than Qt Core, needs nothing of this library. Debug messages are not written. What is written is what
// the callers pass: nobody passes the bank's key.
//
// The log is the user's alone: the file is made with mode 0600 (an existing one is tightened when the log is
// installed) and a folder it makes with 0700.
//
// The file stays small: once it passes maxBytes it is moved to examdesk.log.1 (replacing an older one) and a
// new file starts.
class Log
{
public:
    static constexpr qint64 kMaxBytes = 512 * 1024;

    // Routes Qt's messages into folder/examdesk.log (the user's data folder when folder is empty), passing them
    // on to the handler that was there before as well. Installing again moves the log to the new folder.
    static void install(const QString &folder = QString(), qint64 maxBytes = kMaxBytes);
    // Gives Qt's messages back to the handler that was there before install.
    static void uninstall();

    // The file being written; empty when no log is installed.
    static QString filePath();
};

} // namespace shell
