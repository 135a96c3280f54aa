#pragma once

// Where the program's files are: the program folder (pictures, melodies, pages, the pristine bank) and the data
// folder (the candidate's bank, its key setting, journals, backups and the instance lock), for the program and the
// bank tool alike.

#include <QString>

namespace bank {

struct Folders
{
    enum class Layout
    {
        Portable,  // the program folder with its own writable data/: everything stays beside the program
        Installed, // installed by the package manager (../share/examdesk beside the executable's folder)
    };
    QString program; // pictures, melodies, pages and the pristine bank; ends in '/'
    QString data;    // the folder whose data/ holds the candidate's bank; ends in '/'
    Layout layout = Layout::Portable;

    bool perUser() const { return data != program; }
    // One folder for both, as the tests and a portable copy use it.
    static Folders portable(const QString &folder);
};

// The program folder of an executable in `executableFolder`: that folder when it holds the pictures (a portable
// copy), else ../share/examdesk (installed), else examdesk/ beside it (the bank tool in a build tree).
Folders::Layout programLayoutOf(const QString &executableFolder, QString *programFolder);

// The candidate's own folder for the data of an installed or read-only copy: ~/.local/share/examdesk/.
QString userDataFolder();

// The data stays in the program folder for a portable copy whose data/ is a folder the program can write;
// otherwise it is the user's folder.
Folders chooseFolders(Folders::Layout layout, const QString &programFolder, bool programDataWritable,
                      const QString &userFolder);
// The same for an executable's folder, looking at the disk.
Folders foldersFor(const QString &executableFolder);

// The first start in the user's folder: its data/ is made (owner-only) and the pristine bank and key setting are
// copied there from the program folder, each owner-only. A file already there is never replaced; the bank is not
// copied either when the folder holds backups (a bank that went missing is then reported, not silently started
// afresh).
struct UserDataResult
{
    enum class Status
    {
        Ready,
        Made,
        Failed
    };
    Status status = Status::Ready;
    QString reason; // for Failed: what could not be done, in the file system's words
};
UserDataResult prepareUserData(const Folders &folders);

} // namespace bank
