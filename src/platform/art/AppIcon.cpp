#include "platform/art/ArtPaint.h"
#include "platform/art/ArtPainters.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

// The program's own icon, for the desktop's launcher and the windows' title bars: an open book on the study
// blue tile, a green tick on its right page. Drawn on a 64-unit grid and scaled, with the details that vanish at
// 16 pixels (the page lines) left out there.
namespace art {

void paintAppIcon(QPainter &p, QSize size)
{
    const qreal scale = qMin(size.width(), size.height()) / 64.0;
    const bool tiny = size.width() < 24;
    p.save();
    p.scale(scale, scale);

    const QRectF tile(2, 2, 60, 60);
    QPainterPath shape;
    shape.addRoundedRect(tile, 13, 13);
    if (!tiny)
        drawSoftShadow(p, shape, QPointF(0, 1), 2, QColor(0, 0, 0, 60));
    p.fillPath(shape, verticalGradient(tile, QColor(96, 160, 228), QColor(36, 92, 164)));

    // The book: two pages bent down from the spine, with a thin cover edge under them.
    const QColor page(250, 252, 255);
    const QColor edge(208, 222, 240);
    QPainterPath cover;
    cover.moveTo(8, 20);
    cover.lineTo(8, 50);
    cover.quadTo(20, 46, 32, 52);
    cover.quadTo(44, 46, 56, 50);
    cover.lineTo(56, 20);
    p.fillPath(cover, QColor(palette::navyDeep));
    QPainterPath left;
    left.moveTo(31, 18);
    left.quadTo(20, 12, 10, 16);
    left.lineTo(10, 46);
    left.quadTo(20, 42, 31, 48);
    left.closeSubpath();
    // The right page is the left one mirrored about the spine (x = 32).
    const QPainterPath right = QTransform(-1, 0, 0, 1, 64, 0).map(left);
    p.fillPath(left, page);
    p.fillPath(right, page);
    p.setPen(strokePen(edge, 1));
    p.drawPath(left);
    p.drawPath(right);

    if (!tiny) {
        // Lines of text on the left page.
        p.setPen(strokePen(QColor(150, 172, 200), 1.6));
        for (int i = 0; i < 4; ++i) {
            const qreal y = 23 + i * 6;
            p.drawLine(QPointF(14, y), QPointF(27, y + 1.5));
        }
    }
    // The tick on the right page: the answer is right.
    QPainterPath tick;
    tick.moveTo(37, 31);
    tick.lineTo(42, 37);
    tick.lineTo(51, 23);
    QPen pen = strokePen(QColor(palette::green), tiny ? 5 : 4);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.drawPath(tick);
    p.restore();
}

} // namespace art
