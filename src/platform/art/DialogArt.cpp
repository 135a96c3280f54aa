#include "platform/art/ArtPaint.h"
#include "platform/art/ArtPainters.h"

#include <QPainter>
#include <QRadialGradient>

// The message dialog: a background that fades into the dialog's form colour, a navy title bar for white title
// text, and three icons with alpha that the dialog puts at the left of its message.
namespace art {

void paintDialogBack(QPainter &p, QSize size)
{
    const QRectF all(QPointF(0, 0), size);
    QLinearGradient g = verticalGradient(all, QColor(236, 242, 248), QColor(palette::dialog));
    g.setColorAt(0.55, QColor(206, 220, 234));
    p.fillRect(all, g);

    // Faint rings at the right, away from the icon and the start of the message; the text is black, so white
    // rings this thin never cost it contrast.
    p.save();
    p.setClipRect(all);
    const QPointF centre(size.width() + 30, size.height() + 40);
    for (int i = 0; i < 4; ++i) {
        const qreal r = 70 + 26 * i;
        p.setPen(QPen(QColor(255, 255, 255, 70 - 12 * i), 6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, r, r);
    }
    p.restore();

    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(0, 0, size.width(), 1), QColor(255, 255, 255, 200));
}

void paintDialogTitle(QPainter &p, QSize size)
{
    const int w = size.width();
    const int h = size.height();
    const QRectF all(0, 0, w, h);
    p.fillRect(all, verticalGradient(all, QColor(62, 112, 166), QColor(palette::navyDeep)));

    // A few slanted light bands at the right end; the title text starts at the left and is white, so the dark
    // navy under it is left plain.
    p.save();
    p.setClipRect(all);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        const qreal x = w - 120 + 22 * i;
        QPainterPath band;
        band.moveTo(x, h);
        band.lineTo(x + 12, 0);
        band.lineTo(x + 22, 0);
        band.lineTo(x + 10, h);
        band.closeSubpath();
        p.fillPath(band, QColor(255, 255, 255, 10 + 4 * i));
    }
    p.restore();

    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(0, 0, w, 1), QColor(255, 255, 255, 70));
    p.fillRect(QRect(0, h - 1, w, 1), QColor(14, 36, 62));
}

namespace {

void paintDisc(QPainter &p, QSize size, const QColor &light, const QColor &dark, const QColor &rim)
{
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    const qreal r = size.width() / 2.0 - 1.5;
    QRadialGradient g(c.x() - r * 0.35, c.y() - r * 0.45, r * 1.6);
    g.setColorAt(0, light);
    g.setColorAt(1, dark);
    p.setPen(QPen(rim, 1));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    // A soft gloss on the upper half, the one touch of depth the flat style allows.
    QPainterPath gloss;
    gloss.addEllipse(QPointF(c.x(), c.y() - r * 0.45), r * 0.72, r * 0.45);
    p.fillPath(gloss, verticalGradient(gloss.boundingRect(), QColor(255, 255, 255, 90), QColor(255, 255, 255, 0)));
}

void paintInfo(QPainter &p, QSize size)
{
    paintDisc(p, size, QColor(120, 182, 240), QColor(40, 106, 180), QColor(30, 88, 152));
    const qreal s = size.width() / 32.0;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16 * s, 9.2 * s), 2.3 * s, 2.3 * s);
    p.drawRoundedRect(QRectF(14.1 * s, 13 * s, 3.8 * s, 11.5 * s), 1.2 * s, 1.2 * s);
}

void paintWarning(QPainter &p, QSize size)
{
    const qreal s = size.width() / 32.0;
    QPainterPath triangle;
    triangle.moveTo(16 * s, 3 * s);
    triangle.lineTo(29.5 * s, 27.5 * s);
    triangle.lineTo(2.5 * s, 27.5 * s);
    triangle.closeSubpath();
    // The thick round-joined pen in the fill colour rounds the triangle's points.
    const QLinearGradient fill = verticalGradient(triangle.boundingRect(), QColor(255, 214, 110), QColor(240, 158, 24));
    p.setPen(QPen(QColor(200, 126, 14), 3.2 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(triangle);
    p.setPen(QPen(QBrush(fill), 1.6 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(triangle);

    const QColor mark(58, 40, 0);
    QPainterPath stem;
    stem.moveTo(14.3 * s, 11 * s);
    stem.lineTo(17.7 * s, 11 * s);
    stem.lineTo(16.8 * s, 20.5 * s);
    stem.lineTo(15.2 * s, 20.5 * s);
    stem.closeSubpath();
    p.setPen(QPen(mark, 0.8 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(mark);
    p.drawPath(stem);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(16 * s, 23.8 * s), 1.9 * s, 1.9 * s);
}

void paintError(QPainter &p, QSize size)
{
    paintDisc(p, size, QColor(248, 132, 122), QColor(196, 48, 42), QColor(160, 36, 30));
    const qreal s = size.width() / 32.0;
    p.setPen(strokePen(Qt::white, 3.6 * s));
    p.drawLine(QPointF(11 * s, 11 * s), QPointF(21 * s, 21 * s));
    p.drawLine(QPointF(21 * s, 11 * s), QPointF(11 * s, 21 * s));
}

} // namespace

void paintDialogIcon(QPainter &p, QSize size, DialogIcon icon)
{
    switch (icon) {
    case DialogIcon::Info:
        paintInfo(p, size);
        break;
    case DialogIcon::Warning:
        paintWarning(p, size);
        break;
    case DialogIcon::Error:
        paintError(p, size);
        break;
    }
}

} // namespace art
