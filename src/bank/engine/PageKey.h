#pragma once

#include <QByteArray>

struct sqlite3;

namespace bank {

// The engine reads a bank's pages with a key stretched from the passphrase: PBKDF2-HMAC-SHA1, 64,000 rounds, over
// the 16 bytes of salt at the head of the file. Stretching costs about a tenth of a second, and the program opens
// the bank more than once as it starts (the key check, the connection itself, the quick check). So the key is
// stretched once per file salt and passphrase in a run, and every connection after the first is handed it in the
// engine's raw form (x'<64 hex digits>'), which the engine uses as it stands; the file is the same either way.
//
// The stretched key is worth as much as the passphrase: it is kept in this process's memory only, never written
// or logged.
namespace PageKey {

// The raw key for a file whose first 16 bytes are `salt`, stretched once per salt and passphrase in a run; the
// passphrase itself when it is empty or already a raw key, or when the salt is not 16 bytes (a new, empty file).
QByteArray forSalt(const QByteArray &salt, const QByteArray &passphrase);

// The raw key for a salt (16 bytes) and a passphrase, stretched afresh.
QByteArray stretch(const QByteArray &salt, const QByteArray &passphrase);

// Keys a connection just opened on a file with the raw key for the file's salt, read through the connection's own
// handle (no second handle of this process opens and closes the file, which would end the engine's locks on it).
// A file without a salt yet is keyed with the passphrase. Returns the engine's result code.
int keyConnection(sqlite3 *db, const QByteArray &passphrase);

// Forgets every stretched key, so that the next connection stretches again (after a key was refused).
void forgetAll();

} // namespace PageKey

} // namespace bank
