#pragma once

#include <QString>

#include <memory>

namespace bank {
class TDM1;
struct Folders;
} // namespace bank
namespace ui {
class TFrmDlg;
class TFrmProgress;
} // namespace ui

namespace app {

class TFrmStart;

// The objects that live for the whole run, made in the start-up order: the data module, the main window, the
// progress window and the message dialog.
struct Program
{
    Program();
    ~Program();
    std::unique_ptr<bank::TDM1> dm;
    std::unique_ptr<TFrmStart> start;
    std::unique_ptr<ui::TFrmProgress> progress;
    std::unique_ptr<ui::TFrmDlg> dlg;
};

// Runs the start-up checks on the program's folders. Returns null when one failed; its message has been shown and
// the program ends.
std::unique_ptr<Program> StartProgram(const bank::Folders &folders);

// The whole run of the program in executableFolder: its folders (the candidate's bank made on a first start in the
// user's folder), one copy per bank, the start-up checks, the main window and the event loop. Returns the
// program's exit code: 0 after a normal end and when a running copy was brought forward instead, 1 when start-up
// failed.
int RunProgram(const QString &executableFolder);

} // namespace app
