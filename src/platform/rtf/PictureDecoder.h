#pragma once

#include "platform/rtf/RtfFormats.h"

#include <QByteArray>
#include <QHash>
#include <QSizeF>
#include <QTextFormat>
#include <QUrl>

#include <optional>

class QImage;
class QTextDocument;

namespace richtext {

// Puts the picture held in the bytes of an image file into doc and returns the format to insert it with
// (QTextCursor::insertImage), or nothing when the bytes are no picture. PNG and JPEG files keep their bytes, so a
// saved document holds them unchanged; a BMP file is kept as the bitmap it holds; any other format Qt reads (up
// to MaxPicturePixels) is kept as PNG. Its pixels count against the document's MaxDocumentPixels like those of a
// read document; past them it shows as a grey box, and is still saved whole.
std::optional<QTextImageFormat> addPicture(QTextDocument *doc, const QByteArray &file);

// Caps what the image readers of the process may allocate for one picture at what the largest picture we decode
// needs (MaxPicturePixels of four bytes), whatever a picture's header claims. Every reader of picture bytes calls
// it first; calling it again does nothing.
void limitPictureMemory();

// The picture in a file of any format Qt reads, decoded only when its header gives a size of at most
// MaxPicturePixels; a null image otherwise.
QImage readPictureFile(const QByteArray &file);

} // namespace richtext

namespace richtext::detail {

// Turns pictures into image resources of a document while keeping count of the pixels decoded for it. A picture
// is decoded only while the count stays within the document's budget, and at its shown size when that is smaller;
// any picture that is not decoded, for whatever reason, shows as a grey box of its shown size that names its type
// and size. The original bytes go into the format in every case.
class PictureDecoder
{
public:
    PictureDecoder(QTextDocument *doc, qint64 budget);

    // goal: the shown size the RTF asks for, in pixels, 0 where it does not say; scales in percent.
    QTextImageFormat place(PictureSource source, QSizeF goal = {}, int scaleX = 100, int scaleY = 100);

private:
    QUrl placeholder(QSizeF shown, const QString &label, qint64 &cost);
    QUrl newName();

    QTextDocument *m_doc;
    qint64 m_budget;
    QHash<QString, QUrl> m_placeholders;
    QUrl m_sharedPlaceholder;
};

} // namespace richtext::detail
