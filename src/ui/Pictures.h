#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace ui {

// The folder the windows take their pictures from (the program folder's pic/), set once at start-up. Windows
// ask for a picture by its file name; a missing file gives a null pixmap, which the caller can test.
void setPictureFolder(const QString &folder);
QString pictureFolder();
QString picturePath(const QString &name);
QPixmap picture(const QString &name);
// The pictures are part of the installation: without them no question can be shown. Says so ("无法提取资源文件！")
// and ends the program; nothing else is shown on the way out.
void EndForMissingPictures();

// The toolkit's colour numbers are blue x 65536 + green x 256 + red; only the low 24 bits are a colour.
constexpr QRgb rgbFromBgr(quint32 bgr)
{
    return qRgb(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
}
inline QColor colorFromBgr(quint32 bgr)
{
    return QColor(rgbFromBgr(bgr));
}
// "rgb(r,g,b)" for style sheets.
QString cssFromBgr(quint32 bgr);

} // namespace ui
