#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QWidget;

namespace shell {

// Every modal window and message box of the program is run through here. A person answers them; a test queues
// its answers beforehand and each dialog is handed to the next one instead of being shown, fully set up, so the
// test can look at it and press its buttons.
class Dialogs
{
public:
    using Responder = std::function<int(QDialog &)>;

    // Runs a dialog modally, or hands it to the next queued responder.
    static int exec(QDialog &dialog);

    // A modal window or message run through here lies over `window`: opened after it while it runs modally, or
    // at all while it does not run through here. Timers of a window wait while it is covered, so that nothing
    // changes under a child window or rewrites an open message.
    static bool isCovered(const QWidget *window);

    // Ends the program with `code`: every modal run returns, and no window or message opens any more on the way
    // out (each returns QDialog::Rejected at once).
    static void endProgram(int code);
    static bool ending();

    // The system message box with the program's captions and standard buttons (shown in Chinese).
    static QMessageBox::StandardButton message(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                               const QString &text,
                                               QMessageBox::StandardButtons buttons = QMessageBox::Ok);

    // File dialogs; an empty result means the candidate cancelled.
    static QString openFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
    static QString saveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);

    // --- for tests ---
    static void queue(Responder responder);
    static void queueResult(int result);                         // returns this result without pressing anything
    static void queueButton(QMessageBox::StandardButton button); // answers a message box
    static void queueClick(const QString &objectName);           // clicks the named button, returns the dialog's result
    static void queueFileName(const QString &path);              // answers the next file dialog
    static bool hasQueued();
    static void clearQueue();
    // "caption|text" of each message shown since the last clear, in order.
    static QStringList log();
    static void clearLog();
    static void record(const QString &caption, const QString &text);
    static void clearEnding();
};

} // namespace shell
