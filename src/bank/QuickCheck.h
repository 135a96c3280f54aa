#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

struct sqlite3;

namespace bank {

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
