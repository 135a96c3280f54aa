#include "platform/shell/Log.h"

#include "platform/files/PrivateFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>

namespace shell {

namespace {

struct State
{
    QMutex mutex;
    QString path;
    qint64 maxBytes = Log::kMaxBytes;
    QtMessageHandler previous = nullptr;
    bool installed = false;
};

State &state()
{
    static State s;
    return s;
}

char letterOf(QtMsgType type)
{
    switch (type) {
    case QtInfoMsg:
        return 'I';
    case QtWarningMsg:
        return 'W';
    case QtCriticalMsg:
        return 'E';
    case QtFatalMsg:
        return 'F';
    case QtDebugMsg:
        break;
    }
    return 'D';
}

// Appends one line; the file is opened for each line, so a crash loses nothing written before it and another
// copy of the program may append to the same file.
void append(State &s, const QByteArray &line)
{
    QFile file(s.path);
    if (file.exists() && file.size() + line.size() > s.maxBytes) {
        const QString older = s.path + QStringLiteral(".1");
        QFile::remove(older);
        QFile::rename(s.path, older);
    }
    // The log names the candidate's files and what went wrong with them: it is the user's alone, whatever the umask.
    const bool fresh = !file.exists();
    if (file.open(QIODevice::WriteOnly | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        if (fresh)
            files::makePrivate(file);
        file.write(line);
    }
}

void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    State &s = state();
    if (type != QtDebugMsg) {
        QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) +
                       QLatin1Char(' ') + QLatin1Char(letterOf(type)) + QLatin1Char(' ');
        if (context.category && qstrcmp(context.category, "default") != 0)
            line += QLatin1Char('[') + QLatin1String(context.category) + QStringLiteral("] ");
        // One message is one line, so that a reader can tell where each begins.
        line += QString(text).replace(QLatin1Char('\n'), QStringLiteral(" | ")) + QLatin1Char('\n');
        const QMutexLocker lock(&s.mutex);
        if (!s.path.isEmpty())
            append(s, line.toUtf8());
    }
    if (s.previous)
        s.previous(type, context, text);
}

} // namespace

void Log::install(const QString &folder, qint64 maxBytes)
{
    State &s = state();
    const QString dir =
        folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) : folder;
    files::makePrivateFolder(dir);
    {
        const QMutexLocker lock(&s.mutex);
        s.path = QDir(dir).filePath(QStringLiteral("examdesk.log"));
        s.maxBytes = maxBytes;
        // A log that others could read, left so by an earlier run.
        for (const QString &file : QStringList{s.path, s.path + QStringLiteral(".1")})
            if (files::openToOthers(file))
                files::makePrivate(file);
    }
    if (!s.installed) {
        s.previous = qInstallMessageHandler(handler);
        s.installed = true;
    }
}

void Log::uninstall()
{
    State &s = state();
    if (s.installed) {
        qInstallMessageHandler(s.previous);
        s.previous = nullptr;
        s.installed = false;
    }
    const QMutexLocker lock(&s.mutex);
    s.path.clear();
}

QString Log::filePath()
{
    State &s = state();
    const QMutexLocker lock(&s.mutex);
    return s.path;
}

} // namespace shell
