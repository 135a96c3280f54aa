/*
 * Keeps the picture folder in one function-local static string, and every lookup builds its path
 * from whatever setPictureFolder stored last. Before that call the folder is empty, so a bare file
 * name resolves against the working directory.
 */
#include "ui/Pictures.h"

#include "platform/shell/Dialogs.h"
#include "ui/TFrmDlg.h"

#include <QDir>

namespace ui {

namespace {

QString &folder()
{
    static QString path;
    return path;
}

} // namespace

void setPictureFolder(const QString &path)
{
    // cleanPath removes a trailing slash, so exactly one '/' joins folder and name: "pic//"
    // becomes "pic/".
    folder() = QDir::cleanPath(path) + QLatin1Char('/');
}

QString pictureFolder()
{
    return folder();
}

QString picturePath(const QString &name)
{
    return folder() + name;
}

QPixmap picture(const QString &name)
{
    return QPixmap(picturePath(name));
}

QString cssFromBgr(quint32 bgr)
{
    const QRgb rgb = rgbFromBgr(bgr);
    return QStringLiteral("rgb(%1,%2,%3)").arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb));
}

void EndForMissingPictures()
{
    ShowDlg(QStringLiteral("错误"), QStringLiteral("无法提取资源文件！"), 1, 2, QStringLiteral("NO"));
    shell::Dialogs::endProgram(1);
}

} // namespace ui
