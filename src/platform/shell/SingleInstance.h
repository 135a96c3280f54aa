#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

namespace shell {

// One copy of the program per bank at a time.
//
// Two things keep it so. A lock file beside the bank, held for the whole run by whichever copy has the bank,
// whatever user started it; the system lets it go when that copy ends, however it ends. And a local socket,
// named after the bank and the user, on which the running copy listens: a second copy of the same user finds
// it there, asks it to come forward and ends without a word. A socket file is removed only by a copy that holds
// the lock and found nobody answering on it, so two copies starting at the same moment never take each other's
// socket away.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // name: the instance name (nameFor); lockFile: the lock file beside the bank, empty for none.
    explicit SingleInstance(const QString &name, const QString &lockFile = QString(), QObject *parent = nullptr);
    ~SingleInstance() override;

    enum class Claim
    {
        Alone,           // this copy runs
        AnotherAnswered, // a copy of this user runs and was asked to come forward
        BankInUse        // a copy that does not answer holds the bank: another user's, as a rule
    };
    Claim claim();

    // The instance name of an application that works on bankFile: the same for every path that reaches the same
    // file.
    static QString nameFor(const QString &application, const QString &bankFile);
    // The socket name for an instance name: one per user.
    static QString socketName(const QString &name);

    // How long claim() keeps trying before it decides the bank is held by a copy that does not answer.
    static constexpr int kPatienceMs = 3000;

signals:
    // Another copy was started and asked this one to come forward.
    void activationRequested();

private:
    enum class Answer
    {
        Answered,
        Nobody,
        Closing
    };
    Answer askRunningCopy();
    bool listen(bool mayRemoveLeftover);
    void serve();

    class Lock;
    QString m_name;
    std::unique_ptr<Lock> m_lock;
    QLocalServer *m_server = nullptr;
};

// Brings the program's window forward: the active modal window when there is one, restored if minimised.
void bringForward(class QWidget *mainWindow);

} // namespace shell
