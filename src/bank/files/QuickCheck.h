#pragma once

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

struct sqlite3;

namespace bank {

class Database;

// The quick check runs after a run that did not end cleanly, and otherwise once the last check that found the bank
// sound is more than this many days old.
inline constexpr int kQuickCheckIntervalDays = 7;

// The day a check last found the bank sound, kept in the bank's own housekeeping table sys_check (not part of the
// schema, made when first written); an invalid date when none did or the table cannot be read.
QDate lastSoundCheck(Database &db);
void recordSoundCheck(Database &db, const QDate &day);
// Whether the quick check is due today. A day after today counts as none: the clock was set back since.
bool quickCheckDue(const QDate &lastSound, const QDate &today, bool uncleanShutdown);

// The engine's quick check of a bank (every page and index read once), run on a second, read-only connection in a
// thread of its own, so the windows stay responsive while it reads. The result arrives as `finished` on the
// thread that owns this object. Destroying the object stops a check that is still running; it then reports
// nothing.
class QuickCheck : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuickCheck)

public:
    QuickCheck(const QString &path, const QByteArray &key, QObject *parent = nullptr);
    ~QuickCheck() override;

    void start();
    bool running() const { return m_thread.joinable() && !m_done; }

signals:
    // sound: the check found nothing wrong. detail: the engine's first findings or error, for the log.
    void finished(bool sound, const QString &detail);

private:
    void run();

    QString m_path;
    QByteArray m_key;
    std::thread m_thread;
    std::mutex m_mutex;
    sqlite3 *m_handle = nullptr; // the checking connection while it runs, to interrupt it
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
};

} // namespace bank
