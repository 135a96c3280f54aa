#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace bank {

// The files the engine and this program keep beside a bank file X:
//   X-wal, X-shm   the engine's write-ahead journal and its index, left behind by a run that was killed;
//   X-journal      a rollback journal (this program never writes one: any found beside a bank is foreign);
//   X-run          the run file: the lock every process holds while the bank is open, and the run mark that
//                  says which journal belongs to the file.
//
// A journal is only ever replayed onto the file it was written for. The bank file carries a generation in its
// own table (sys_run), renewed and checkpointed into the file whenever the journal is emptied; the run file
// holds that generation, the first bytes of the bank file (its salt, different for every bank written) and the
// salt in the journal's header (new each time the engine starts the journal afresh). A journal whose bank file,
// generation or own header the run file does not name belongs to another file (a rebuilt bank, an older copy
// restored, a journal copied from elsewhere) and is set aside under a dated name, never replayed and never
// deleted.
namespace BankFiles {

QString walPath(const QString &bank);
QString shmPath(const QString &bank);
QString rollbackJournalPath(const QString &bank);
QString runPath(const QString &bank);

// The first 16 bytes of a bank file: the salt of an encrypted bank.
QByteArray salt(const QString &bank);
// The salt in the header of the bank's write-ahead journal; empty when there is no valid header.
QByteArray journalSalt(const QString &bank);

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

// What the run file says: the salt of the bank file the journal was written for, the generations of that file
// onto which it may be replayed (more than one while the journal could not be emptied: the file holds one of
// them), and the header salts of the journals written since.
struct RunMark
{
    QByteArray salt;
    QStringList generations;
    QList<QByteArray> journals;

    bool accepts(const QByteArray &fileSalt, const QString &generation, const QByteArray &journalSalt) const;

    // Read from and written to the locked run file in place: one small record, synced before it counts.
    static RunMark read(const BankLock &lock);
    void write(const BankLock &lock) const; // throws FileError
};

} // namespace bank
