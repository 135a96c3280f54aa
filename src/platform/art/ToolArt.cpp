#include "platform/art/ArtPaint.h"
#include "platform/art/ArtPainters.h"

#include <QPainter>

// The study tools' windows: the plan's background and the shared backdrop of the log and chart windows, a navy
// title band over the progress window's colour. The windows put their grids and charts on these, so the areas
// under them are kept plain.
namespace art {

namespace {

void paintTitleBand(QPainter &p, const QRectF &band, const QString &title)
{
    p.fillRect(band, verticalGradient(band, QColor(62, 112, 166), QColor(palette::navyDeep)));
    p.save();
    p.setClipRect(band);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        const qreal x = band.right() - 170 + 26 * i;
        QPainterPath stripe;
        stripe.moveTo(x, band.bottom());
        stripe.lineTo(x + 14, band.top());
        stripe.lineTo(x + 26, band.top());
        stripe.lineTo(x + 12, band.bottom());
        stripe.closeSubpath();
        p.fillPath(stripe, QColor(255, 255, 255, 8 + 4 * i));
    }
    // A small gold bar before the title, the menu's accent.
    p.setBrush(QColor(palette::amber));
    p.drawRoundedRect(QRectF(band.left() + 12, band.center().y() - 8, 5, 16), 2, 2);
    const QFont font = heiFont(int(band.height() * 0.55), true);
    const QPainterPath text = textPath(font, title, band.left() + 26, band.center().y() + font.pixelSize() * 0.36);
    p.fillPath(text.translated(1, 1), QColor(0, 0, 0, 90));
    p.fillPath(text, Qt::white);
    p.restore();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRectF(band.left(), band.bottom() - 1, band.width(), 1), QColor(14, 36, 62));
    p.setRenderHint(QPainter::Antialiasing, true);
}

void paintBody(QPainter &p, const QRectF &body)
{
    QLinearGradient g = verticalGradient(body, QColor(232, 240, 248), QColor(palette::progress));
    p.fillRect(body, g);
    // Faint rings in the lower right corner, where only buttons stand.
    p.save();
    p.setClipRect(body);
    p.setBrush(Qt::NoBrush);
    const QPointF centre(body.right() + 40, body.bottom() + 50);
    for (int i = 0; i < 5; ++i) {
        p.setPen(QPen(QColor(255, 255, 255, 80 - 14 * i), 8));
        const qreal r = 90 + 34 * i;
        p.drawEllipse(centre, r, r);
    }
    p.restore();
}

// A calendar leaf with a ring binding and a red day circle.
void paintCalendar(QPainter &p, const QRectF &r)
{
    QPainterPath leaf;
    leaf.addRoundedRect(r, 4, 4);
    drawSoftShadow(p, leaf, QPointF(1, 2), 3, QColor(0, 0, 0, 70));
    p.setPen(QPen(QColor(90, 110, 134), 1));
    p.setBrush(QColor(252, 253, 255));
    p.drawPath(leaf);
    const QRectF head(r.left(), r.top(), r.width(), r.height() * 0.28);
    QPainterPath headPath;
    headPath.addRoundedRect(head, 4, 4);
    headPath.addRect(head.adjusted(0, head.height() / 2, 0, 0));
    p.setPen(Qt::NoPen);
    p.fillPath(headPath.simplified(), verticalGradient(head, QColor(palette::red).lighter(115), QColor(palette::red)));
    p.setPen(QPen(QColor(200, 210, 222), 1));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) {
            const QRectF cell(r.left() + 6 + col * (r.width() - 12) / 4, head.bottom() + 5 + row * (r.height() * 0.2),
                              (r.width() - 12) / 4 - 3, r.height() * 0.14);
            p.setBrush(row == 1 && col == 2 ? QColor(palette::red) : QColor(226, 234, 244));
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(cell, 1.5, 1.5);
        }
    p.setPen(strokePen(QColor(70, 84, 100), 2.5));
    for (qreal x : {r.left() + r.width() * 0.3, r.left() + r.width() * 0.7})
        p.drawLine(QPointF(x, r.top() - 4), QPointF(x, r.top() + 5));
}

} // namespace

void paintPlanBack(QPainter &p, QSize size)
{
    const QRectF all(QPointF(0, 0), size);
    paintBody(p, all);
    // A light panel behind the countdown, left of the examination day.
    QPainterPath panel;
    panel.addRoundedRect(QRectF(24, 10, 274, 74), 10, 10);
    p.fillPath(panel, QColor(255, 255, 255, 120));
    p.setPen(QPen(QColor(255, 255, 255, 200), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(panel);
    paintCalendar(p, QRectF(396, 14, 40, 42));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QColor(74, 106, 140));
    p.drawRect(all.adjusted(0, 0, -1, -1));
    p.setPen(QColor(255, 255, 255, 160));
    p.drawRect(all.adjusted(1, 1, -2, -2));
}

void paintCheckBox(QPainter &p, QSize size, bool checked)
{
    const QRectF box = QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(90, 127, 168), 1));
    p.setBrush(verticalGradient(box, Qt::white, QColor(226, 234, 244)));
    p.drawRoundedRect(box, 2, 2);
    if (!checked)
        return;
    QPainterPath tick;
    tick.moveTo(size.width() * 0.22, size.height() * 0.52);
    tick.lineTo(size.width() * 0.43, size.height() * 0.74);
    tick.lineTo(size.width() * 0.80, size.height() * 0.26);
    p.setPen(strokePen(QColor(43, 93, 149), 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

void paintToolBack(QPainter &p, QSize size, const QString &title)
{
    const QRectF all(QPointF(0, 0), size);
    paintBody(p, all);
    paintTitleBand(p, QRectF(0, 0, size.width(), 28), title);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(74, 106, 140));
    p.setBrush(Qt::NoBrush);
    p.drawRect(all.adjusted(0, 0, -1, -1));
}

} // namespace art
