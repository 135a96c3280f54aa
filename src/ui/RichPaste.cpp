#include "ui/RichPaste.h"

#include "platform/rtf/PictureDecoder.h"
#include "platform/rtf/RtfFormats.h"
#include "platform/rtf/RtfLimits.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ui::richpaste {

namespace {

const char *const RtfTypes[] = {"text/rtf", "application/rtf"};

QByteArray rtfOf(const QMimeData *source)
{
    for (const char *type : RtfTypes) {
        if (source->hasFormat(QLatin1String(type)))
            return source->data(QLatin1String(type));
    }
    return {};
}

QByteArray encode(const QImage &image, const char *format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        return {};
    return data;
}

QSize fittedSize(QSize size)
{
    const double f = std::sqrt(double(richtext::MaxPicturePixels) / (double(size.width()) * size.height()));
    return {std::max(1, int(size.width() * f)), std::max(1, int(size.height() * f))};
}

// A picture with more pixels than the codec decodes would only ever show as a grey box: it is scaled down to the
// largest size that shows. A JPEG stays a JPEG, anything else becomes a PNG; a picture that fits keeps its bytes.
QByteArray fitPicture(const QByteArray &file)
{
    richtext::limitPictureMemory();
    QBuffer input;
    input.setData(file);
    input.open(QIODevice::ReadOnly);
    QImageReader reader(&input);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() <= richtext::MaxPicturePixels)
        return file; // the codec decides about what it cannot measure
    reader.setScaledSize(fittedSize(size));
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    return encode(image, file.startsWith("\xff\xd8\xff") ? "JPEG" : "PNG");
}

QByteArray fitImage(QImage image)
{
    if (image.isNull())
        return {};
    if (qint64(image.width()) * image.height() > richtext::MaxPicturePixels)
        image = image.scaled(fittedSize(image.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return encode(image, "PNG");
}

// The picture offered on its own: the file bytes of a PNG or JPEG as they are, any other picture as a PNG.
QByteArray pictureOf(const QMimeData *source)
{
    for (const char *type : {"image/png", "image/jpeg"}) {
        if (const QByteArray file = source->data(QLatin1String(type)); !file.isEmpty())
            return fitPicture(file);
    }
    if (source->hasImage())
        return fitImage(qvariant_cast<QImage>(source->imageData()));
    return {};
}

bool offersPicture(const QMimeData *source)
{
    if (source->hasImage())
        return true;
    const QStringList formats = source->formats();
    return std::any_of(formats.cbegin(), formats.cend(),
                       [](const QString &f) { return f.startsWith(QLatin1String("image/")); });
}

// The bytes of a picture an HTML text names: inline as a data: URL or a local file. Nothing is fetched from the
// network.
QByteArray fileOf(const QString &name)
{
    if (name.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        const qsizetype comma = name.indexOf(u',');
        if (comma < 0)
            return {};
        const QByteArray payload = QByteArray::fromPercentEncoding(name.sliced(comma + 1).toLatin1());
        return name.left(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)
                   ? QByteArray::fromBase64(payload)
                   : payload;
    }
    const QUrl url(name);
    if (!url.isLocalFile())
        return {};
    QFile file(url.toLocalFile());
    if (file.size() > richtext::MaxRtfInput || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

struct Picture
{
    int position;
    int length;
    QTextImageFormat format;
};

std::vector<Picture> picturesOf(const QTextDocument &doc)
{
    std::vector<Picture> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                out.push_back({fragment.position(), fragment.length(), fragment.charFormat().toImageFormat()});
        }
    }
    return out;
}

QTextCursor select(QTextDocument *doc, const Picture &picture)
{
    QTextCursor cursor(doc);
    cursor.setPosition(picture.position);
    cursor.setPosition(picture.position + picture.length, QTextCursor::KeepAnchor);
    return cursor;
}

// Gives every picture of an HTML text its bytes, keeping the size the HTML asks for. The picture on the clipboard
// beside the HTML stands for the one picture the HTML names but does not hold (a browser's "copy image").
void embedHtmlPictures(QTextDocument *doc, const QMimeData *source)
{
    const std::vector<Picture> pictures = picturesOf(*doc);
    // Backwards, so that removing a picture leaves the positions of those before it as they are.
    for (auto it = pictures.crbegin(); it != pictures.crend(); ++it) {
        QTextCursor cursor = select(doc, *it);
        QByteArray file = fitPicture(fileOf(it->format.name()));
        if (file.isEmpty() && pictures.size() == 1)
            file = pictureOf(source);
        std::optional<QTextImageFormat> placed = richtext::addPicture(doc, file);
        if (!placed) {
            cursor.removeSelectedText();
            continue;
        }
        const double w = it->format.width();
        const double h = it->format.height();
        const double ownW = placed->width();
        const double ownH = placed->height();
        if (w > 0 && ownW > 0) {
            placed->setWidth(w);
            placed->setHeight(h > 0 ? h : ownH * w / ownW);
        } else if (h > 0 && ownH > 0) {
            placed->setHeight(h);
            placed->setWidth(ownW * h / ownH);
        }
        cursor.setCharFormat(*placed);
    }
}

qint64 pixelsUsed(const QTextDocument &doc)
{
    qint64 used = 0;
    for (const Picture &p : picturesOf(doc))
        used += p.format.property(richtext::PictureCost).toLongLong() * p.length;
    return used;
}

} // namespace

bool hasRich(const QMimeData *source)
{
    return !rtfOf(source).isEmpty() || source->hasHtml() || offersPicture(source);
}

Pasted read(const QMimeData *source)
{
    Pasted out;
    auto doc = std::make_unique<QTextDocument>();
    doc->setUndoRedoEnabled(false);
    if (const QByteArray rtf = rtfOf(source); !rtf.isEmpty()) {
        switch (richtext::readRtf(rtf, doc.get())) {
        case richtext::ReadResult::Read:
            out.doc = std::move(doc);
            return out;
        case richtext::ReadResult::TooLarge:
            out.refusal = QStringLiteral("粘贴的内容太大，无法放进这段文字。");
            return out;
        case richtext::ReadResult::NotRtf:
            break; // what follows may still be usable
        }
    }
    if (source->hasHtml()) {
        doc->setHtml(source->html());
        embedHtmlPictures(doc.get(), source);
        out.doc = std::move(doc);
        return out;
    }
    if (offersPicture(source)) {
        const std::optional<QTextImageFormat> placed = richtext::addPicture(doc.get(), pictureOf(source));
        if (!placed) {
            out.refusal = QStringLiteral("无法读取剪贴板上的图片。");
            return out;
        }
        QTextCursor(doc.get()).insertImage(*placed);
        out.doc = std::move(doc);
    }
    return out;
}

QString adopt(QTextDocument &pasted, QTextDocument *target)
{
    try {
        const qsizetype size = richtext::writeRtf(target).size() + richtext::writeRtf(&pasted).size();
        if (size > richtext::MaxRtfInput)
            throw richtext::RtfTooLarge(size);
    } catch (const richtext::RtfTooLarge &e) {
        return QStringLiteral("无法粘贴：") + e.message();
    }

    // The pasted document goes away with its resources: each picture is decoded again for the target, within what
    // the target has left of its budget.
    richtext::detail::PictureDecoder decoder(target, richtext::MaxDocumentPixels - pixelsUsed(*target));
    const std::vector<Picture> pictures = picturesOf(pasted);
    for (auto it = pictures.crbegin(); it != pictures.crend(); ++it) {
        const Picture &picture = *it;
        QTextCursor cursor = select(&pasted, picture);
        std::optional<richtext::PictureSource> source = richtext::PictureSource::of(picture.format);
        if (!source) {
            cursor.removeSelectedText(); // cannot happen after read(); nothing that cannot be saved gets in
            continue;
        }
        QTextImageFormat placed =
            decoder.place(std::move(*source), QSizeF(picture.format.width(), picture.format.height()));
        cursor.setCharFormat(placed);
    }
    return {};
}

} // namespace ui::richpaste
