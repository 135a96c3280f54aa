/*
 * Runs takeBackup on a low-priority QThread and hands the result back through a queued call, so
 * finished is emitted on the thread the object lives in. The worker and the object share only the
 * atomic cancel flag, which the destructor raises before waiting for the thread.
 * scheduleDailyBackup drives one such object from a single-shot timer and an hourly timer, and
 * logs each result.
 */
#include "bank/files/BackgroundBackup.h"

#include "bank/engine/Clock.h"
#include "bank/files/BankSettings.h"

#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <QtDebug>

#include <chrono>

namespace bank {

namespace {

void logResult(const BackupResult &r)
{
    // Skipped and cancelled runs log nothing, yet any files they removed are still listed below.
    switch (r.status) {
    case BackupResult::Status::Taken:
        qInfo().noquote() << QStringLiteral("backup: took %1").arg(QFileInfo(r.path).fileName());
        break;
    case BackupResult::Status::Skipped:
    case BackupResult::Status::Cancelled:
        break;
    case BackupResult::Status::Refused:
    case BackupResult::Status::Failed:
        qWarning().noquote() << QStringLiteral("backup: no copy taken: %1").arg(r.reason);
        break;
    }
    for (const QString &path : r.removed)
        qInfo().noquote() << QStringLiteral("backup: removed %1").arg(QFileInfo(path).fileName());
}

} // namespace

BackgroundBackup::BackgroundBackup(QObject *parent) : QObject(parent) {}

BackgroundBackup::~BackgroundBackup()
{
    // Raising the flag before waiting lets a running copy stop early, and the wait keeps the
    // worker from using this after it is gone.
    m_cancel = true;
    wait();
}

bool BackgroundBackup::start(const QString &bankFile, const QByteArray &key, BackupKind kind,
                             const BackupPolicy &policy)
{
    if (isRunning())
        return false;
    // isRunning can be false while the thread is still ending, and the old QThread must have
    // finished before reset destroys it.
    wait();
    m_cancel = false;
    const QDateTime now = Clock::now(); // read here: the clock belongs to the thread that sets it
    // Everything is captured by value except the cancel flag, which the worker reads through a
    // pointer while this object lives.
    m_thread.reset(QThread::create([this, bankFile, key, kind, policy, now] {
        const BackupResult result = takeBackup(bankFile, key, kind, policy, now, &m_cancel);
        // The call is queued with this as its context, so the signal is emitted on this object's
        // thread, not the worker's.
        QMetaObject::invokeMethod(
            this, [this, result] { emit finished(result); }, Qt::QueuedConnection);
    }));
    m_thread->start(QThread::LowPriority);
    return true;
}

bool BackgroundBackup::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

void BackgroundBackup::wait()
{
    if (m_thread)
        m_thread->wait();
}

BackgroundBackup *scheduleDailyBackup(QObject *owner, const QString &appPath, int delayMs)
{
    auto *runner = new BackgroundBackup(owner);
    QObject::connect(runner, &BackgroundBackup::finished, runner, [](const BackupResult &r) { logResult(r); });
    auto run = [runner, appPath] {
        const QByteArray key = bankKey(appPath);
        // Without a key the run is skipped. A tick that comes while a copy is still running is
        // dropped, because start returns false.
        if (!key.isEmpty())
            runner->start(bankPath(appPath), key, BackupKind::Daily);
    };
    // The first run comes after the delay, then one every hour; both timers belong to runner, so
    // they stop with it.
    QTimer::singleShot(delayMs, runner, run);
    auto *hourly = new QTimer(runner);
    hourly->setInterval(std::chrono::hours(1));
    QObject::connect(hourly, &QTimer::timeout, runner, run);
    hourly->start();
    return runner;
}

} // namespace bank
