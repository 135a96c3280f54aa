#include "platform/shell/SingleInstance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QLockFile>
#endif

namespace shell {

namespace {

// How long a running copy may take to answer before it counts as busy (its event loop is in long work; the call
// waits in its queue and is served afterwards).
constexpr int kReplyMs = 2000;
constexpr int kRoundPauseMs = 50;
// Without a lock file a socket file nobody answers on is removed only after this many rounds: a copy that has
// just created its socket is listening on it a moment later.
constexpr int kSilentRoundsBeforeRemoval = 3;

} // namespace

// An exclusive lock on a file beside the bank. On Unix it is a flock on an open descriptor: the system drops it
// when the process ends, even when it is killed, so a lock file is never stale; the file itself stays. It is
// opened read-only, which flock allows, so another user who may read the folder can take it once it is free.
class SingleInstance::Lock
{
public:
    enum class State
    {
        Held,
        Busy,       // another process holds it
        Unavailable // the file cannot be opened (a read-only folder); copies fall back to the socket alone
    };

    explicit Lock(const QString &path)
        : m_path(path)
#ifndef Q_OS_UNIX
          ,
          m_file(path)
#endif
    {
    }

    ~Lock()
    {
#ifdef Q_OS_UNIX
        if (m_fd >= 0)
            ::close(m_fd);
#endif
    }

    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;

    State tryLock()
    {
        if (m_path.isEmpty() || m_unavailable)
            return State::Unavailable;
#ifdef Q_OS_UNIX
        if (m_fd < 0) {
            const QByteArray path = QFile::encodeName(m_path);
            // Close-on-exec: a page opened with the desktop's program must not inherit the lock and keep it.
            m_fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            if (m_fd < 0 && errno == ENOENT) {
                m_fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
                if (m_fd >= 0)
                    ::fchmod(m_fd, 0644); // readable by every user whatever the umask, so every user can lock it
            }
            if (m_fd < 0) {
                qWarning("Instance lock %s cannot be opened: %s", qUtf8Printable(m_path), strerror(errno));
                m_unavailable = true;
                return State::Unavailable;
            }
        }
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            return State::Held;
        if (errno == EWOULDBLOCK)
            return State::Busy;
        qWarning("Instance lock %s cannot be taken: %s", qUtf8Printable(m_path), strerror(errno));
        m_unavailable = true;
        return State::Unavailable;
#else
        m_file.setStaleLockTime(0);
        if (m_file.tryLock(0))
            return State::Held;
        if (m_file.error() == QLockFile::LockFailedError)
            return State::Busy;
        m_unavailable = true;
        return State::Unavailable;
#endif
    }

private:
    QString m_path;
    bool m_unavailable = false;
#ifdef Q_OS_UNIX
    int m_fd = -1;
#else
    QLockFile m_file;
#endif
};

SingleInstance::SingleInstance(const QString &name, const QString &lockFile, QObject *parent)
    : QObject(parent), m_name(socketName(name)), m_lock(std::make_unique<Lock>(lockFile))
{
}

SingleInstance::~SingleInstance()
{
    // The socket goes first: a copy starting meanwhile must not find the lock free and a socket still answering.
    delete m_server;
    m_server = nullptr;
    m_lock.reset();
}

QString SingleInstance::nameFor(const QString &application, const QString &bankFile)
{
    // The folder is resolved (links, "..") where it exists; the bank itself may be missing yet.
    const QFileInfo file(bankFile);
    QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        folder = QDir::cleanPath(file.absolutePath());
    const QByteArray path = (folder + QLatin1Char('/') + file.fileName()).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(16);
    return application + QLatin1Char('-') + QString::fromLatin1(hash);
}

QString SingleInstance::socketName(const QString &name)
{
    const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    return name + QLatin1Char('-') + user;
}

SingleInstance::Claim SingleInstance::claim()
{
    QElapsedTimer waited;
    waited.start();
    int silentRounds = 0;
    for (;;) {
        const Answer answer = askRunningCopy();
        if (answer == Answer::Answered)
            return Claim::AnotherAnswered;
        if (answer == Answer::Nobody) {
            switch (m_lock->tryLock()) {
            case Lock::State::Held:
                listen(true);
                return Claim::Alone;
            case Lock::State::Unavailable:
                if (listen(++silentRounds >= kSilentRoundsBeforeRemoval))
                    return Claim::Alone;
                break;
            case Lock::State::Busy:
                break; // a copy is starting or ending; or it is another user's
            }
        }
        if (waited.elapsed() >= kPatienceMs)
            return Claim::BankInUse;
        QThread::msleep(kRoundPauseMs);
    }
}

SingleInstance::Answer SingleInstance::askRunningCopy()
{
    QLocalSocket probe;
    probe.connectToServer(m_name);
    if (!probe.waitForConnected(500))
        return Answer::Nobody;
    probe.write("raise\n");
    probe.waitForBytesWritten(500);
    // The answer may already have come in while the call was written.
    if (probe.bytesAvailable() > 0 || probe.waitForReadyRead(kReplyMs))
        return Answer::Answered;
    // No answer: a copy whose connection stays open is busy and will come forward once its work is done; one that
    // dropped the connection is ending.
    return probe.state() == QLocalSocket::ConnectedState ? Answer::Answered : Answer::Closing;
}

bool SingleInstance::listen(bool mayRemoveLeftover)
{
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::serve);
    }
    if (m_server->listen(m_name))
        return true;
    if (m_server->serverError() != QAbstractSocket::AddressInUseError || !mayRemoveLeftover) {
        if (mayRemoveLeftover)
            qWarning("Single instance: cannot listen on %s: %s", qUtf8Printable(m_name),
                     qUtf8Printable(m_server->errorString()));
        return false;
    }
    // Nobody answered on the socket a moment ago, and no copy holds the bank: the socket file is a leftover of a
    // copy that did not end cleanly.
    qInfo("Single instance: removing the socket %s left by a copy that did not end cleanly", qUtf8Printable(m_name));
    QLocalServer::removeServer(m_name);
    if (m_server->listen(m_name))
        return true;
    qWarning("Single instance: cannot listen on %s after removing the leftover: %s", qUtf8Printable(m_name),
             qUtf8Printable(m_server->errorString()));
    return false;
}

void SingleInstance::serve()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        socket->write("ok\n");
        socket->flush();
        emit activationRequested();
    }
}

void bringForward(QWidget *mainWindow)
{
    if (!mainWindow)
        return;
    if (mainWindow->isMinimized())
        mainWindow->showNormal();
    mainWindow->raise();
    mainWindow->activateWindow();
    if (QWidget *modal = QApplication::activeModalWidget()) {
        if (modal->isMinimized())
            modal->showNormal();
        modal->raise();
        modal->activateWindow();
    }
}

} // namespace shell
