/*
 * Supplies the fonts, colour mixing, pens, gradients and text paths that the picture painters
 * share. It also draws soft shadows: a path is filled into a scratch image, blurred, and
 * composited at an offset. blur treats each premultiplied channel on its own, with three rounds of
 * a horizontal then vertical box pass that together come close to a Gaussian. drawSoftShadow pads
 * its scratch image so that this spread is not cut off. missingFonts checks the two configured
 * families against the font database.
 */
#include "platform/art/ArtPaint.h"

#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace art {

QFont songFont(int pixelSize)
{
    QFont f(QLatin1String(fonts::songFamily));
    f.setPixelSize(pixelSize);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QFont heiFont(int pixelSize, bool bold)
{
    QFont f(QLatin1String(fonts::heiFamily));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QStringList missingFonts()
{
    QStringList missing;
    const QStringList families = QFontDatabase::families();
    // Names are matched without regard to case. If only the Hei family is installed, for example,
    // the list holds the Song family name alone.
    for (const char *family : {fonts::songFamily, fonts::heiFamily}) {
        if (!families.contains(QString::fromLatin1(family), Qt::CaseInsensitive))
            missing << QString::fromLatin1(family);
    }
    return missing;
}

QColor mix(const QColor &a, const QColor &b, qreal t)
{
    // Interpolates each channel linearly, alpha included: t 0 gives a, t 1 gives b, and t 0.55
    // lands a little past halfway toward b.
    return QColor::fromRgbF(
        float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QLinearGradient verticalGradient(const QRectF &r, const QColor &top, const QColor &bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

QPen strokePen(const QColor &c, qreal width)
{
    QPen pen(c, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

QPainterPath textPath(const QFont &font, const QString &text, qreal x, qreal baseline)
{
    QPainterPath path;
    path.addText(QPointF(x, baseline), font, text);
    return path;
}

qreal textWidth(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

void drawSoftShadow(QPainter &p, const QPainterPath &shape, const QPointF &offset, int radius, const QColor &colour)
{
    // The scratch image needs room for the blur to spread beyond the shape, or the shadow gets a hard edge.
    const QRectF bounds = shape.boundingRect().adjusted(-2 * radius, -2 * radius, 2 * radius, 2 * radius);
    // The two extra pixels absorb what toSize loses when it rounds fractional bounds. For example,
    // a 40x48 shape with radius 4 pads to 56x64 bounds and a 58x66 image.
    QImage scratch(bounds.size().toSize() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::transparent);
    {
        QPainter sp(&scratch);
        sp.setRenderHint(QPainter::Antialiasing);
        // Moving the padded corner to the scratch origin means that drawing at bounds.topLeft() +
        // offset puts the shadow back under the shape.
        sp.translate(-bounds.topLeft());
        sp.fillPath(shape, colour);
    }
    blur(scratch, radius);
    p.drawImage(bounds.topLeft() + offset, scratch);
}

namespace {

// One box-blur pass along rows (or columns when transposed): a running sum over 2r+1 pixels, edges clamped.
void boxPass(std::vector<int> &src, std::vector<int> &dst, int w, int h, int r, bool alongRows)
{
    const int lines = alongRows ? h : w;
    const int len = alongRows ? w : h;
    const int window = 2 * r + 1;
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> int & {
            // An index past either end reads the edge pixel, so the edges are not averaged with
            // zeros.
            const int c = std::clamp(i, 0, len - 1);
            return alongRows ? src[size_t(line) * w + c] : src[size_t(c) * w + line];
        };
        int sum = 0;
        for (int i = -r; i <= r; ++i)
            sum += at(i);
        for (int i = 0; i < len; ++i) {
            (alongRows ? dst[size_t(line) * w + i] : dst[size_t(i) * w + line]) = sum / window;
            // Slides the window by adding the pixel that enters on the right and dropping the one
            // that leaves on the left.
            sum += at(i + r + 1) - at(i - r);
        }
    }
}

} // namespace

void blur(QImage &image, int radius)
{
    // A radius of zero or less, or a null image, leaves the image as it is.
    if (radius < 1 || image.isNull())
        return;
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    // The box radius is half the requested radius and at least 1. Radius 4, for example, gives r
    // 2, so three passes spread about 6 pixels, inside the 8 pixels of padding drawSoftShadow
    // adds.
    const int r = std::max(1, radius / 2);
    // Premultiplied channels blur independently and stay consistent with their alpha.
    for (int shift : {0, 8, 16, 24}) {
        std::vector<int> a(size_t(w) * h), b(size_t(w) * h);
        for (int y = 0; y < h; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < w; ++x)
                a[size_t(y) * w + x] = int((line[x] >> shift) & 0xff);
        }
        // Each round finishes with its result back in a, which is the buffer the write-back reads.
        for (int pass = 0; pass < 3; ++pass) {
            boxPass(a, b, w, h, r, true);
            boxPass(b, a, w, h, r, false);
        }
        for (int y = 0; y < h; ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < w; ++x)
                line[x] = (line[x] & ~(0xffu << shift)) | (QRgb(a[size_t(y) * w + x]) << shift);
        }
    }
}

} // namespace art
