/*
 * Turns a QTextDocument into an .odt package and saves it under a fresh name in the documents
 * folder, throwing DocumentError at the first failure. saveNewDocument builds the package first,
 * then makes the folder, picks the name with uniqueDocumentPath and writes through QSaveFile. The
 * two globals let tests redirect the folder and cut writes short.
 */
#include "platform/documents/DocumentFiles.h"

#include "platform/Fonts.h"
#include "platform/documents/OdtPackage.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace documents {

namespace {

QString g_folder;
qint64 g_writeLimit = -1;

[[noreturn]] void fail(const QString &what)
{
    throw DocumentError(what.toStdString());
}

// Example: the title " a/b:c " becomes "a_b_c", and an empty title or one of dots alone, such as
// "..", becomes the fixed name.
QString fileNameOf(const QString &title)
{
    QString name = title.trimmed();
    for (QChar &c : name)
        if (c.category() == QChar::Other_Control || QStringView(u"/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    // A name of dots alone would mean this folder or the one above it.
    if (name.isEmpty() || name.count(QLatin1Char('.')) == name.size())
        name = QStringLiteral("试卷");
    return name;
}

} // namespace

QString documentsFolder()
{
    if (!g_folder.isEmpty())
        return g_folder;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString uniqueDocumentPath(const QString &folder, const QString &title, const QString &suffix)
{
    const QString base = QDir(folder).filePath(fileNameOf(title));
    QString path = base + QLatin1Char('.') + suffix;
    // QFileInfo::exists is false for a dangling symbolic link, so isSymLink keeps such a name
    // counted as taken. With "x.odt" and "x(2).odt" present, the result is "x(3).odt".
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = base + QStringLiteral("(%1).").arg(n) + suffix;
    return path;
}

QString saveNewDocument(const QTextDocument &doc, const QString &title)
{
    const QByteArray package = odtPackage(doc, QString::fromLatin1(fonts::songFamily));
    const QString folder = documentsFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        fail(QStringLiteral("no documents folder: ") + folder);
    const QString path = uniqueDocumentPath(folder, title, QStringLiteral("odt"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(path + QStringLiteral(": ") + file.errorString());
    // With a limit below the package size, write returns fewer bytes than the package holds, so
    // the check below fails and cancelWriting leaves no file at the path.
    const qint64 size = g_writeLimit < 0 ? package.size() : std::min<qint64>(g_writeLimit, package.size());
    if (file.write(package.constData(), size) != package.size()) {
        file.cancelWriting();
        fail(path + QStringLiteral(": the document could not be written whole"));
    }
    if (!file.commit())
        fail(path + QStringLiteral(": ") + file.errorString());
    return path;
}

void setDocumentsFolder(const QString &folder)
{
    g_folder = folder;
}

void setWriteLimit(qint64 bytes)
{
    g_writeLimit = bytes;
}

} // namespace documents
