#pragma once

#include "bank/files/Backup.h"

#include <QObject>

#include <atomic>
#include <memory>

class QThread;

namespace bank {

// Takes a backup on a worker thread with its own connections, so the window that starts it is never held up.
// Destroying it cancels a copy in progress and waits for the thread.
class BackgroundBackup : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BackgroundBackup)

public:
    explicit BackgroundBackup(QObject *parent = nullptr);
    ~BackgroundBackup() override;

    // Returns false when a copy is still running.
    bool start(const QString &bankFile, const QByteArray &key, BackupKind kind,
               const BackupPolicy &policy = BackupPolicy());
    bool isRunning() const;
    void wait();

signals:
    void finished(const bank::BackupResult &result);

private:
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_cancel{false};
};

// The day's copy of the program folder's bank: `delayMs` after the call (once the menu shows), then every hour,
// so a program left running past midnight copies the new day too. The worker belongs to `owner` and stops with
// it. Results go to the log.
BackgroundBackup *scheduleDailyBackup(QObject *owner, const QString &appPath, int delayMs = 1000);

} // namespace bank
