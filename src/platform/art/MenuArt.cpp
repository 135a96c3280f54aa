#include "platform/Product.h"
#include "platform/art/ArtPaint.h"
#include "platform/art/ArtPainters.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

// The full-screen main menu. The program scales the background to screens from 800x600 to 1920x1080, so it holds
// only broad shapes that survive scaling either way; the title is a separate transparent picture so it stays sharp
// at its own size over any background.
namespace art {

namespace {

// A gentle wave across the width, closed along the bottom edge.
QPainterPath wave(qreal width, qreal height, qreal level, qreal amplitude, qreal phase, qreal periods)
{
    QPainterPath path;
    path.moveTo(0, height);
    const int steps = 96;
    for (int i = 0; i <= steps; ++i) {
        const qreal x = width * i / steps;
        const qreal y = level + amplitude * std::sin(phase + periods * 2 * M_PI * i / steps);
        path.lineTo(x, y);
    }
    path.lineTo(width, height);
    path.closeSubpath();
    return path;
}

} // namespace

void paintMenuBack(QPainter &p, QSize size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    const QRectF all(0, 0, w, h);

    QLinearGradient base(0, 0, w * 0.35, h);
    base.setColorAt(0, QColor(238, 244, 250));
    base.setColorAt(0.6, QColor(214, 226, 239));
    base.setColorAt(1, QColor(palette::progress).darker(106));
    p.fillRect(all, base);

    // Light pooled behind the title and the middle of the menu, where the entries sit.
    QRadialGradient glow(w / 2, h * 0.22, w * 0.55);
    glow.setColorAt(0, QColor(255, 255, 255, 150));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(all, glow);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawEllipse(QPointF(-w * 0.06, h * 1.08), w * 0.36, w * 0.36);
    p.setBrush(QColor(58, 128, 200, 16));
    p.drawEllipse(QPointF(w * 1.04, -h * 0.12), w * 0.30, w * 0.30);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 70), w / 640));
    p.drawEllipse(QPointF(w * 1.04, -h * 0.12), w * 0.34, w * 0.34);
    p.drawEllipse(QPointF(w * 1.04, -h * 0.12), w * 0.38, w * 0.38);

    p.setPen(Qt::NoPen);
    p.fillPath(wave(w, h, h * 0.88, h * 0.025, 0.4, 1.2), QColor(58, 128, 200, 22));
    p.fillPath(wave(w, h, h * 0.91, h * 0.02, 2.2, 1.6), QColor(255, 255, 255, 60));
    p.fillPath(wave(w, h, h * 0.95, h * 0.015, 1.0, 2.0), QColor(36, 80, 126, 20));
}

void paintMenuTitle(QPainter &p, QSize size)
{
    const qreal w = size.width();
    const qreal h = size.height();

    // The largest size that leaves a margin for the outline and the shadow.
    int pixels = int(h * 0.66);
    while (pixels > 12 && textWidth(heiFont(pixels, true), product::name()) > w - 24)
        --pixels;
    const QFont font = heiFont(pixels, true);
    const QFontMetricsF metrics(font);
    const qreal x = (w - textWidth(font, product::name())) / 2;
    const qreal baseline = (h - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent() - 2;
    const QPainterPath text = textPath(font, product::name(), x, baseline);

    drawSoftShadow(p, text, QPointF(2, 4), 6, QColor(10, 30, 60, 110));

    const QRectF box = text.boundingRect();
    const QLinearGradient fill = verticalGradient(box, QColor(52, 112, 176), QColor(18, 52, 92));
    // The white rim keeps the characters clean over the background's brighter and darker parts alike.
    p.strokePath(text, QPen(QColor(255, 255, 255, 230), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The font has no bold face; a thin stroke in the fill colour thickens the strokes evenly.
    p.strokePath(text, QPen(QBrush(fill), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(text, fill);
}

} // namespace art
