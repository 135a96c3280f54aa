#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace bank {

// The files the engine and this program keep beside a bank file X:
//   X-wal, X-shm   the engine's write-ahead journal and its index, left behind by a run that was killed;
//   X-journal      a rollback journal (this program never writes one: any found beside a bank is foreign);
//   X-run          the run file: the lock every process holds while the bank is open, and the run mark that
//                  says which journal belongs to the file.
//
// A journal is only ever replayed onto the file it was written for. The bank file carries a generation in its
// header (the engine's user_version, on page 1, which a checkpoint always writes whole, so even a file whose
// checkpoint was cut short by a kill or a full disk tells it); the run file pairs each generation the file may
// hold with the header salt of the journal written on top of it (new each time the engine starts the journal
// afresh), together with the first bytes of the bank file (its salt, different for every bank written). The
// program renews the generation whenever it empties the journal and names the journal's new salt in the run
// file before anything is committed into it (see Database::renewGeneration). A journal whose bank file and
// generation the run file does not pair with its salt belongs to another file (a rebuilt bank, an older copy
// restored, a journal copied from elsewhere) and is set aside under a dated name, never replayed and never
// deleted. A journal with no committed transaction holds nothing and is left to the engine, which reads past it.
namespace BankFiles {

QString walPath(const QString &bank);
QString shmPath(const QString &bank);
QString rollbackJournalPath(const QString &bank);
QString runPath(const QString &bank);

// The first 16 bytes of a bank file: the salt of an encrypted bank. Plain file I/O: only while no connection of
// this process has the bank open (closing the handle would end the engine's locks on the file).
QByteArray salt(const QString &bank);

// Bytes of a file a connection has open, read through the engine's own handle (`op` SQLITE_FCNTL_FILE_POINTER for
// the database file, SQLITE_FCNTL_JOURNAL_POINTER for its journal): no second handle of this process opens and
// closes the file, so the locks this process holds on it stay. Empty when they cannot be read there.
QByteArray readThroughConnection(sqlite3 *db, int op, qint64 offset, int size);

// True when the file is there with bytes in it.
bool hasBytes(const QString &path);
// True when the bank file and its folder can both be written (the engine keeps its journal beside the file).
bool canWrite(const QString &bank);

enum Journals
{
    WriteAheadJournal = 1, // -wal with its -shm
    RollbackJournal = 2,   // -journal
    AllJournals = 3
};

// Moves the journal files beside a bank to dated names, so that the engine never finds them again; `why` names
// the reason in the new name ("foreign", "replaced"). Returns the new name of the write-ahead journal, or of the
// rollback journal when no write-ahead journal was moved; empty when nothing was there. Throws FileError when a
// file cannot be moved.
QString setJournalAside(const QString &bank, const QString &why, int which = AllJournals,
                        const QDateTime &when = QDateTime::currentDateTime());

// Puts a newly written file in place of a bank, only while no program or reader has the bank open: the bank's
// lock is held exclusively meanwhile, the old bank's journal is set aside ("replaced": it belongs to the old
// file) and the new file is renamed over the old in one step. Throws DbError (Busy) when the bank is in use and
// FileError when a file cannot be moved.
void replaceBank(const QString &written, const QString &bank);

} // namespace BankFiles

// An advisory lock on the bank's run file. Every connection holds it shared for as long as the bank is open;
// whoever finds no other holder takes it exclusively while deciding about a journal, and the bank tool takes it
// exclusively while it replaces a bank. The lock belongs to this object's open file, so two connections of one
// process see each other as well as two processes do, and it ends with the process whatever way that ends.
class BankLock
{
public:
    // createFile: make the run file when there is none (a reader that writes nothing passes false).
    explicit BankLock(const QString &bank, bool createFile = true);
    ~BankLock();
    BankLock(const BankLock &) = delete;
    BankLock &operator=(const BankLock &) = delete;

    enum class Mode
    {
        Shared,
        Exclusive
    };
    enum class Result
    {
        Locked,     // the lock is ours
        Held,       // another holder is in the way
        Unavailable // the run file cannot be opened (or, for an exclusive lock, not opened for writing)
    };

    // Never waits. Taking Shared while holding Exclusive converts the lock without letting anyone in between.
    Result tryLock(Mode mode);
    void unlock();
    // True when another open file (of this process or another) holds a lock on the run file; false when there is
    // no run file to hold.
    bool othersHold();
    bool isLocked() const { return m_locked; }
    bool isExclusive() const { return m_locked && m_mode == Mode::Exclusive; }
    // True when this lock made the run file; a refused open removes it again.
    bool createdFile() const { return m_created; }
    int descriptor() const { return m_fd; }
    QString path() const { return m_path; }

private:
    bool open();

    QString m_bank;
    QString m_path;
    bool m_createFile = true;
    int m_fd = -1;
    bool m_writable = false;
    bool m_created = false;
    bool m_locked = false;
    Mode m_mode = Mode::Shared;
};

// What the run file says: the salt of the bank file the journal was written for, and which generation of that
// file may take which journal (while a checkpoint runs, the file holds one of two generations under the same
// journal).
struct RunMark
{
    struct Pair
    {
        qint32 generation = 0;
        QByteArray journal;
        bool operator==(const Pair &) const = default;
    };
    QByteArray salt;
    QList<Pair> pairs;

    bool accepts(const QByteArray &fileSalt, qint32 generation, const QByteArray &journalSalt) const;
    void add(qint32 generation, const QByteArray &journal);
    // Forgets the pairs of every other journal: the journal on the disk is this one.
    void keepOnly(const QByteArray &journal);

    // Read from and written to the locked run file in place: one small record, synced before it counts. A record
    // of another layout reads as empty.
    static RunMark read(const BankLock &lock);
    void write(const BankLock &lock) const; // throws FileError
};

} // namespace bank
