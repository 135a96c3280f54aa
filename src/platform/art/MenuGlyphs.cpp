#include "platform/art/MenuGlyphs.h"
#include "platform/art/ArtPaint.h"

#include <QPainter>

#include <cmath>

// The white pictograms of the menu icons on the 48-unit grid; `cut` is the tile's dark colour, used to cut details
// into white shapes.
namespace art::glyphs {

namespace {

const QColor glyph = Qt::white;

} // namespace

// 章节练习: an open book with ruled pages.
void practice(QPainter &p, const QColor &cut)
{
    QPainterPath left, right;
    left.moveTo(23, 16);
    left.cubicTo(20, 13.5, 15, 13.5, 11.5, 15);
    left.lineTo(11.5, 33);
    left.cubicTo(15, 31.5, 20, 31.5, 23, 34);
    left.closeSubpath();
    right.moveTo(25, 16);
    right.cubicTo(28, 13.5, 33, 13.5, 36.5, 15);
    right.lineTo(36.5, 33);
    right.cubicTo(33, 31.5, 28, 31.5, 25, 34);
    right.closeSubpath();
    p.fillPath(left, glyph);
    p.fillPath(right, glyph);
    p.setPen(strokePen(cut, 1.3));
    for (int i = 0; i < 3; ++i) {
        const qreal y = 20 + 4 * i;
        p.drawLine(QPointF(14.5, y - 0.5), QPointF(20.5, y + 0.3));
        p.drawLine(QPointF(27.5, y + 0.3), QPointF(33.5, y - 0.5));
    }
}

// 模拟考试: a clipboard with ticked answers.
void exam(QPainter &p, const QColor &cut)
{
    p.setPen(Qt::NoPen);
    p.setBrush(glyph);
    p.drawRoundedRect(QRectF(14, 12, 20, 25), 2.5, 2.5);
    p.setBrush(cut);
    p.drawRoundedRect(QRectF(19, 9.5, 10, 5.5), 1.5, 1.5);
    p.setPen(strokePen(cut, 1.8));
    for (int i = 0; i < 3; ++i) {
        const qreal y = 20 + 5.5 * i;
        p.drawLine(QPointF(17, y), QPointF(18.5, y + 1.5));
        p.drawLine(QPointF(18.5, y + 1.5), QPointF(21, y - 1.5));
        p.drawLine(QPointF(23.5, y), QPointF(31, y));
    }
}

// 考点: a target with an arrow in its centre.
void points(QPainter &p, const QColor &cut)
{
    const QPointF c(23, 25);
    p.setBrush(Qt::NoBrush);
    p.setPen(strokePen(glyph, 2.6));
    p.drawEllipse(c, 11, 11);
    p.drawEllipse(c, 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(glyph);
    p.drawEllipse(c, 2.4, 2.4);
    // The shaft gets a tile-coloured halo so it reads across the rings.
    p.setPen(strokePen(cut, 4.6));
    p.drawLine(c + QPointF(3, -3), QPointF(34, 14));
    p.setPen(strokePen(glyph, 2.2));
    p.drawLine(c + QPointF(2, -2), QPointF(34, 14));
    p.drawLine(QPointF(34, 14), QPointF(34, 10));
    p.drawLine(QPointF(34, 14), QPointF(38, 14));
}

// 成绩/试卷: a medal with a star on its ribbon.
void history(QPainter &p, const QColor &cut)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 190));
    QPainterPath ribbon;
    ribbon.moveTo(16, 10);
    ribbon.lineTo(22, 10);
    ribbon.lineTo(26, 22);
    ribbon.lineTo(20, 22);
    ribbon.closeSubpath();
    ribbon.moveTo(32, 10);
    ribbon.lineTo(26, 10);
    ribbon.lineTo(22, 22);
    ribbon.lineTo(28, 22);
    ribbon.closeSubpath();
    p.drawPath(ribbon.simplified());
    p.setBrush(glyph);
    p.drawEllipse(QPointF(24, 28.5), 9, 9);
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? 2.4 : 5.6;
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(24 + r * std::cos(a), 29 + r * std::sin(a));
        i ? star.lineTo(pt) : star.moveTo(pt);
    }
    star.closeSubpath();
    p.fillPath(star, cut);
}

// 学习计划: a calendar page with a tick.
void plan(QPainter &p, const QColor &cut)
{
    p.setPen(Qt::NoPen);
    p.setBrush(glyph);
    p.drawRoundedRect(QRectF(12, 13, 24, 23), 3, 3);
    p.fillRect(QRectF(13, 19, 22, 1.4), cut);
    p.setPen(strokePen(glyph, 2.6));
    p.drawLine(QPointF(18, 10), QPointF(18, 15));
    p.drawLine(QPointF(30, 10), QPointF(30, 15));
    p.setPen(strokePen(cut, 2.4));
    p.drawLine(QPointF(18, 27.5), QPointF(22, 31));
    p.drawLine(QPointF(22, 31), QPointF(30, 23.5));
}

// 学习日志: a spiral notebook.
void logbook(QPainter &p, const QColor &cut)
{
    p.setPen(Qt::NoPen);
    p.setBrush(glyph);
    p.drawRoundedRect(QRectF(15, 11, 20, 26), 2.5, 2.5);
    p.setPen(strokePen(cut, 1.5));
    for (int i = 0; i < 4; ++i) {
        const qreal y = 16 + 5.5 * i;
        p.drawLine(QPointF(21, y), QPointF(31, y));
    }
    p.setPen(strokePen(glyph, 2));
    p.setBrush(cut);
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF(15, 15 + 5.5 * i), 2.2, 2.2);
}

// 统计图表: bars on a pair of axes.
void chart(QPainter &p, const QColor &)
{
    p.setPen(strokePen(glyph, 2.4));
    p.drawLine(QPointF(12, 11), QPointF(12, 35));
    p.drawLine(QPointF(12, 35), QPointF(37, 35));
    p.setPen(Qt::NoPen);
    p.setBrush(glyph);
    const qreal heights[] = {9, 15, 11, 20};
    for (int i = 0; i < 4; ++i)
        p.drawRoundedRect(QRectF(16 + 5.2 * i, 32 - heights[i], 3.8, heights[i]), 1, 1);
}

// 答题时间: a stopwatch.
void clock(QPainter &p, const QColor &)
{
    const QPointF c(24, 26);
    p.setBrush(Qt::NoBrush);
    p.setPen(strokePen(glyph, 2.6));
    p.drawEllipse(c, 10.5, 10.5);
    p.drawLine(QPointF(24, 12), QPointF(24, 15));
    p.drawLine(QPointF(33, 15.5), QPointF(35, 13.5));
    p.setPen(Qt::NoPen);
    p.setBrush(glyph);
    p.drawRoundedRect(QRectF(20, 9, 8, 3.2), 1.4, 1.4);
    p.drawEllipse(c, 1.8, 1.8);
    p.setPen(strokePen(glyph, 2.2));
    p.drawLine(c, QPointF(24, 19));
    p.drawLine(c, QPointF(29, 28.5));
}

// 设置: a gear.
void settings(QPainter &p, const QColor &)
{
    const QPointF c(24, 24);
    QPainterPath gear;
    gear.addEllipse(c, 8.5, 8.5);
    for (int i = 0; i < 8; ++i) {
        QPainterPath tooth;
        tooth.addRoundedRect(QRectF(-2.6, -12.5, 5.2, 6), 1, 1);
        QTransform t;
        t.translate(c.x(), c.y());
        t.rotate(45.0 * i);
        gear = gear.united(t.map(tooth));
    }
    QPainterPath hole;
    hole.addEllipse(c, 3.6, 3.6);
    p.fillPath(gear.subtracted(hole), glyph);
}

// 题库升级: a database with an upward arrow badge.
void upgrade(QPainter &p, const QColor &cut)
{
    const qreal cx = 21;
    QPainterPath body;
    body.addRect(QRectF(cx - 9, 14, 18, 17));
    body.addEllipse(QPointF(cx, 14), 9, 3.5);
    body.addEllipse(QPointF(cx, 31), 9, 3.5);
    p.fillPath(body.simplified(), glyph);
    p.setBrush(Qt::NoBrush);
    p.setPen(strokePen(cut, 1.4));
    p.drawArc(QRectF(cx - 9, 16.5, 18, 7), 180 * 16, 180 * 16);
    p.drawArc(QRectF(cx - 9, 22.5, 18, 7), 180 * 16, 180 * 16);
    p.setPen(QPen(cut, 1.8));
    p.setBrush(glyph);
    p.drawEllipse(QPointF(32, 31), 6.8, 6.8);
    p.setPen(strokePen(cut, 2.2));
    p.drawLine(QPointF(32, 35), QPointF(32, 27.5));
    p.drawLine(QPointF(32, 27.5), QPointF(29, 30.5));
    p.drawLine(QPointF(32, 27.5), QPointF(35, 30.5));
}

// 音乐: two beamed quavers.
void music(QPainter &p, const QColor &)
{
    p.setPen(Qt::NoPen);
    p.setBrush(glyph);
    QPainterPath beam;
    beam.moveTo(19.5, 14);
    beam.lineTo(33.5, 10.5);
    beam.lineTo(33.5, 15);
    beam.lineTo(19.5, 18.5);
    beam.closeSubpath();
    p.drawPath(beam);
    p.drawRect(QRectF(19.5, 14, 2.4, 17));
    p.drawRect(QRectF(31.1, 11, 2.4, 17));
    for (const QPointF head : {QPointF(17.2, 31.5), QPointF(28.8, 28.5)}) {
        p.save();
        p.translate(head);
        p.rotate(-22);
        p.drawEllipse(QPointF(0, 0), 4.4, 3.3);
        p.restore();
    }
}

// 法规汇编: the scales of justice.
void law(QPainter &p, const QColor &)
{
    p.setPen(strokePen(glyph, 2.4));
    p.drawLine(QPointF(24, 12), QPointF(24, 34));
    p.drawLine(QPointF(17, 35.5), QPointF(31, 35.5));
    p.drawLine(QPointF(13, 16), QPointF(35, 16));
    p.setPen(strokePen(glyph, 1.3));
    for (const qreal x : {14.0, 34.0}) {
        p.drawLine(QPointF(x, 16), QPointF(x - 4.5, 26));
        p.drawLine(QPointF(x, 16), QPointF(x + 4.5, 26));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(glyph);
    p.drawEllipse(QPointF(24, 11.5), 2.3, 2.3);
    for (const qreal x : {14.0, 34.0}) {
        QPainterPath pan;
        pan.moveTo(x - 6, 26);
        pan.lineTo(x + 6, 26);
        pan.cubicTo(x + 5, 31, x - 5, 31, x - 6, 26);
        p.drawPath(pan);
    }
}

// 书店: a shopping bag holding a book.
void shop(QPainter &p, const QColor &cut)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(strokePen(glyph, 2.4));
    p.drawArc(QRectF(18.5, 10, 11, 14), 0, 180 * 16);
    QPainterPath bag;
    bag.moveTo(13, 18);
    bag.lineTo(35, 18);
    bag.lineTo(33.5, 36);
    bag.lineTo(14.5, 36);
    bag.closeSubpath();
    p.setPen(strokePen(glyph, 1.5));
    p.setBrush(glyph);
    p.drawPath(bag);
    p.setPen(strokePen(cut, 1.6));
    p.setBrush(Qt::NoBrush);
    QPainterPath book;
    book.moveTo(24, 26);
    book.cubicTo(22, 24.5, 19.5, 24.5, 18, 25.2);
    book.lineTo(18, 31.5);
    book.cubicTo(19.5, 30.8, 22, 30.8, 24, 32.3);
    book.cubicTo(26, 30.8, 28.5, 30.8, 30, 31.5);
    book.lineTo(30, 25.2);
    book.cubicTo(28.5, 24.5, 26, 24.5, 24, 26);
    book.lineTo(24, 32.3);
    p.drawPath(book);
}

// 帮助: a question mark.
void help(QPainter &p, const QColor &)
{
    QPainterPath q;
    const QRectF bowl(17.5, 11, 13, 13);
    q.arcMoveTo(bowl, 165);
    q.arcTo(bowl, 165, -225);
    q.quadTo(24, 25, 24, 29);
    p.setBrush(Qt::NoBrush);
    p.setPen(strokePen(glyph, 3.8));
    p.drawPath(q);
    p.setPen(Qt::NoPen);
    p.setBrush(glyph);
    p.drawEllipse(QPointF(24, 35), 2.5, 2.5);
}

// 关于: a lower-case i in a ring.
void about(QPainter &p, const QColor &)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(strokePen(glyph, 2.4));
    p.drawEllipse(QPointF(24, 23), 13, 13);
    p.setPen(Qt::NoPen);
    p.setBrush(glyph);
    p.drawEllipse(QPointF(24, 16), 2.5, 2.5);
    p.drawRoundedRect(QRectF(21.9, 20.5, 4.2, 11), 1.3, 1.3);
}

// 退出: the power symbol.
void quit(QPainter &p, const QColor &)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(strokePen(glyph, 3.2));
    p.drawArc(QRectF(14, 14, 20, 20), 60 * 16, -300 * 16);
    p.drawLine(QPointF(24, 11), QPointF(24, 23));
}

} // namespace art::glyphs
