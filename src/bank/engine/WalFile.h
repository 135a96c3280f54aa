#pragma once

#include <QByteArray>
#include <QString>

namespace bank {

// What a write-ahead journal left beside a bank holds, read from its frame headers alone (the pages themselves
// are encrypted): its header salt and how far its committed transactions reach. The frames are validated as the
// engine validates them when it replays a journal (matching salts, the running checksum, a commit frame ending
// each transaction), so this sees exactly what the engine would replay.
struct WalFile
{
    bool validHeader = false;
    QByteArray salt;         // the 8 header bytes that every frame of this journal repeats
    int committedFrames = 0; // frames up to and including the last commit frame

    bool hasCommits() const { return committedFrames > 0; }

    // Reads the journal at `path` with plain file I/O. Only for a journal no connection of this process has open:
    // closing a handle on a file ends every lock this process holds on it.
    static WalFile read(const QString &path);
    // The salt in a journal header's first 32 bytes; empty when they are not a valid header.
    static QByteArray headerSalt(const QByteArray &header);
};

} // namespace bank
