#pragma once

#include <QString>

class QFile;

namespace files {

// The candidate's files are for the candidate alone: the key setting, the bank with its journals and the backups
// are 0600, and a folder made for them is 0700. The engine gives a bank's journals the bank file's mode. Modes are
// set outright rather than left to the umask, which is whatever the desktop session started with.

// Sets 0600. False when the mode cannot be set (the file belongs to another user, or is gone).
bool makePrivate(const QString &path);
bool makePrivate(QFile &openFile);
// Makes the folder and any missing folder above it; each one made here is 0700, one that exists is left as it is.
bool makePrivateFolder(const QString &path);
// The group or others may read, write or enter it.
bool openToOthers(const QString &path);

} // namespace files
