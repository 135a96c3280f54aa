#include "platform/rtf/PictureDecoder.h"

#include "platform/rtf/DibDecoder.h"
#include "platform/rtf/PngChunks.h"
#include "platform/rtf/RtfLimits.h"
#include "platform/rtf/RtfParser.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace richtext {

namespace detail {

namespace {

constexpr int PlaceholderSide = 480; // a placeholder's image is never larger; it is stretched to the shown size
constexpr double HimetricPerPixel = 2540.0 / 96.0;

const char *typeName(PictureType type)
{
    switch (type) {
    case PictureType::Png:
        return "PNG";
    case PictureType::Jpeg:
        return "JPEG";
    case PictureType::Dib:
    case PictureType::DdBitmap:
        return "BMP";
    case PictureType::Wmf:
        return "WMF";
    case PictureType::Emf:
        return "EMF";
    case PictureType::PmMetafile:
        return "PM";
    case PictureType::MacPict:
        return "PICT";
    }
    return "";
}

// The size \picw and \pich give, in pixels: metafiles scaled to fit give 0.01 mm, everything else pixels.
QSizeF declaredSize(const PictureSource &s)
{
    const bool himetric = s.type == PictureType::Emf || (s.type == PictureType::Wmf && (s.mode == 7 || s.mode == 8));
    const double unit = himetric ? HimetricPerPixel : 1.0;
    return {std::max(0, s.picW) / unit, std::max(0, s.picH) / unit};
}

// Reads the size of a picture without decoding it, and decodes it on request at a given size.
class Reader
{
public:
    explicit Reader(const PictureSource &s)
    {
        switch (s.type) {
        case PictureType::Png:
        case PictureType::Jpeg:
            // Only the format the control word declares: bytes that are not that format show as a placeholder,
            // never as whatever another image reader makes of them.
            limitPictureMemory();
            if (s.type == PictureType::Png) {
                const std::optional<QByteArray> png = pngToDecode(s.data);
                if (!png)
                    break; // damaged: the placeholder shows, the bytes are kept
                m_buffer.setData(*png);
            } else {
                m_buffer.setData(s.data);
            }
            m_buffer.open(QIODevice::ReadOnly);
            m_reader.setAutoDetectImageFormat(false);
            m_reader.setDecideFormatFromContent(false);
            m_reader.setFormat(s.type == PictureType::Png ? "png" : "jpeg");
            m_reader.setDevice(&m_buffer);
            m_size = m_reader.size();
            break;
        case PictureType::Dib:
            m_dib = DibDecoder::fromDib(s.data);
            break;
        case PictureType::DdBitmap:
            m_dib = DibDecoder::fromDdb(s.data, s.picW, s.picH, s.bitsPixel, s.planes, s.widthBytes);
            break;
        case PictureType::Wmf:
            m_dib = DibDecoder::fromWmf(s.data);
            break;
        default:
            break;
        }
        if (m_dib)
            m_size = m_dib->size();
        if (m_size.isEmpty())
            m_size = QSize();
    }

    // The picture's own size in pixels; invalid when unknown.
    QSize size() const { return m_size; }

    QImage read(QSize target)
    {
        if (m_dib) {
            const QImage image = m_dib->decode();
            return target == m_size || image.isNull()
                       ? image
                       : image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        if (target != m_size)
            m_reader.setScaledSize(target);
        return m_reader.read();
    }

private:
    QBuffer m_buffer;
    QImageReader m_reader;
    std::optional<DibDecoder> m_dib;
    QSize m_size;
};

QImage drawPlaceholder(QSize size, const QString &label)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0xdd, 0xdd, 0xdd));
    QPainter p(&image);
    p.setPen(QColor(0x99, 0x99, 0x99));
    p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    // Text needs the fonts of a GUI application; the bank tools read documents without one. A small box says only
    // that a picture is there.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) && size.width() >= 24 && size.height() >= 14) {
        const bool roomy = size.width() >= 80 && size.height() >= 36;
        QFont font;
        font.setPixelSize(12);
        p.setFont(font);
        p.setPen(QColor(0x55, 0x55, 0x55));
        p.drawText(QRect(QPoint(2, 1), size - QSize(4, 2)), Qt::AlignCenter, roomy ? label : QStringLiteral("图片"));
    }
    p.end();
    return image;
}

} // namespace

PictureDecoder::PictureDecoder(QTextDocument *doc, qint64 budget) : m_doc(doc), m_budget(std::max<qint64>(budget, 0)) {}

QUrl PictureDecoder::newName()
{
    // Names are unique in the process, so a picture added to a document never takes the name of one it holds.
    static std::atomic<quint64> counter{0};
    return QUrl(QStringLiteral("rtfimage:%1").arg(++counter));
}

QTextImageFormat PictureDecoder::place(PictureSource source, QSizeF goal, int scaleX, int scaleY)
{
    Reader reader(source);
    const QSize own = reader.size();
    if (own.isValid() && source.type != PictureType::Wmf && source.type != PictureType::DdBitmap) {
        source.picW = own.width();
        source.picH = own.height();
    }

    // The shown size: what the RTF asks for, else the picture's own size, else what its header words declare.
    const QSizeF declared = own.isValid() ? QSizeF(own) : declaredSize(source);
    double w = goal.width() > 0 ? goal.width() : declared.width();
    double h = goal.height() > 0 ? goal.height() : declared.height();
    if (w <= 0 || h <= 0) {
        w = w > 0 ? w : 96; // a box of some size is better than none
        h = h > 0 ? h : 72;
    }
    const double maxSide = MaxPictureSide;
    const QSizeF shown(std::clamp(w * scaleX / 100.0, 1.0, maxSide), std::clamp(h * scaleY / 100.0, 1.0, maxSide));

    QImage image;
    qint64 cost = 0;
    const qint64 pixels = own.isValid() ? qint64(own.width()) * own.height() : 0;
    if (pixels > 0 && pixels <= MaxPicturePixels && pixels <= m_budget) {
        m_budget -= pixels; // counted even if decoding fails: the work is what the budget bounds
        cost = pixels;
        const QSize target(std::min(own.width(), int(std::ceil(shown.width()))),
                           std::min(own.height(), int(std::ceil(shown.height()))));
        image = reader.read(target);
    }

    QTextImageFormat format;
    if (!image.isNull()) {
        const QUrl name = newName();
        m_doc->addResource(QTextDocument::ImageResource, name, image);
        format.setName(name.toString());
    } else {
        const QSize labelSize = own.isValid() ? own : declared.toSize();
        QString label = QLatin1String(typeName(source.type));
        if (!labelSize.isEmpty())
            label += QStringLiteral(" %1×%2").arg(labelSize.width()).arg(labelSize.height());
        qint64 placeholderCost = 0;
        format.setName(placeholder(shown, QStringLiteral("图片未显示\n") + label, placeholderCost).toString());
        format.setProperty(PicturePlaceholder, label);
        cost += placeholderCost;
    }
    format.setWidth(shown.width());
    format.setHeight(shown.height());
    format.setProperty(PictureCost, cost);
    source.storeIn(format);
    return format;
}

QUrl PictureDecoder::placeholder(QSizeF shown, const QString &label, qint64 &cost)
{
    const double fit = std::min(1.0, PlaceholderSide / std::max(shown.width(), shown.height()));
    const QSize size(std::max(1, int(std::lround(shown.width() * fit))),
                     std::max(1, int(std::lround(shown.height() * fit))));
    const QString key = QStringLiteral("%1x%2 ").arg(size.width()).arg(size.height()) + label;
    if (const auto it = m_placeholders.constFind(key); it != m_placeholders.cend())
        return *it;
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > m_budget) {
        // Past the budget every further picture shares one small box.
        if (m_sharedPlaceholder.isEmpty()) {
            m_sharedPlaceholder = newName();
            m_doc->addResource(QTextDocument::ImageResource, m_sharedPlaceholder,
                               drawPlaceholder(QSize(120, 90), QStringLiteral("图片未显示")));
        }
        return m_sharedPlaceholder;
    }
    m_budget -= pixels;
    cost = pixels;
    const QUrl name = newName();
    m_doc->addResource(QTextDocument::ImageResource, name, drawPlaceholder(size, label));
    m_placeholders.insert(key, name);
    return name;
}

} // namespace detail

void limitPictureMemory()
{
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(int((MaxPicturePixels * 4 + (1 << 20) - 1) >> 20)); });
}

QImage readPictureFile(const QByteArray &file)
{
    limitPictureMemory();
    QBuffer input;
    input.setData(file);
    input.open(QIODevice::ReadOnly);
    QImageReader reader(&input);
    const QSize size = reader.size();
    if (size.isEmpty() || qint64(size.width()) * size.height() > MaxPicturePixels)
        return QImage();
    return reader.read();
}

std::optional<QTextImageFormat> addPicture(QTextDocument *doc, const QByteArray &file)
{
    if (!doc || file.isEmpty())
        return std::nullopt;
    limitPictureMemory();
    PictureSource source;
    if (file.startsWith("\x89PNG\r\n\x1a\n")) {
        source.type = PictureType::Png;
        source.data = file;
    } else if (file.startsWith("\xff\xd8\xff")) {
        source.type = PictureType::Jpeg;
        source.data = file;
    } else {
        // Other formats are decoded here, so the picture limit applies before anything is decoded.
        const QImage image = readPictureFile(file);
        if (image.isNull())
            return std::nullopt;
        // A BMP file is kept as the bitmap it holds when that is exactly what it shows (its rows follow its colour
        // table, as they nearly always do); anything else is kept as PNG.
        const QImage dib = file.startsWith("BM") && file.size() > 14
                               ? detail::DibDecoder::fromDib(QByteArrayView(file).sliced(14)).decode()
                               : QImage();
        if (!dib.isNull() && dib == image.convertToFormat(QImage::Format_RGB32)) {
            source.type = PictureType::Dib;
            source.data = file.sliced(14);
        } else {
            QBuffer buffer(&source.data);
            buffer.open(QIODevice::WriteOnly);
            if (!image.save(&buffer, "PNG"))
                return std::nullopt;
            source.type = PictureType::Png;
        }
    }

    qint64 used = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat())
                used += f.property(PictureCost).toLongLong() * it.fragment().length();
        }
    }
    detail::PictureDecoder decoder(doc, MaxDocumentPixels - used);
    QTextImageFormat format = decoder.place(std::move(source));
    return format;
}

} // namespace richtext
