#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace shell {

// One copy of the program at a time. The first copy listens on a local socket named after the application; a
// second copy finds it there, asks it to come forward and ends without a word. A socket left behind by a copy
// that was killed does not stop the next start.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(const QString &name, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when another copy is running; it has been asked to come forward.
    bool anotherIsRunning();

    // The socket name used for an application name: one per user, so two users of one machine do not meet.
    static QString socketName(const QString &name);

signals:
    // Another copy was started and asked this one to come forward.
    void activationRequested();

private:
    QString m_name;
    QLocalServer *m_server = nullptr;
};

// Brings the program's window forward: the active modal window when there is one, restored if minimised.
void bringForward(class QWidget *mainWindow);

} // namespace shell
