#include "platform/Product.h"
#include "platform/art/ArtPaint.h"
#include "platform/art/ArtPainters.h"

#include <QPainter>

// The about box: a navy banner with the emblem, the product name and the version, then the notice and the
// copyright on a light body. The about window puts its "关 闭" button over x 300..395, y 195..235, so nothing is
// drawn there but the body's gradient.
namespace art {

namespace {

// A shield with a tick: safety, and a passed exam. The menu title and the about box share nothing else, so it is
// drawn only here.
QPainterPath shieldPath(const QRectF &r)
{
    QPainterPath shield;
    const qreal cx = r.center().x();
    shield.moveTo(cx, r.top());
    shield.cubicTo(cx + r.width() * 0.22, r.top() + r.height() * 0.10, r.right() - r.width() * 0.1, r.top() + 2,
                   r.right(), r.top() + r.height() * 0.12);
    shield.cubicTo(r.right(), r.top() + r.height() * 0.62, cx + r.width() * 0.2, r.bottom() - r.height() * 0.1, cx,
                   r.bottom());
    shield.cubicTo(cx - r.width() * 0.2, r.bottom() - r.height() * 0.1, r.left(), r.top() + r.height() * 0.62, r.left(),
                   r.top() + r.height() * 0.12);
    shield.cubicTo(r.left() + r.width() * 0.1, r.top() + 2, cx - r.width() * 0.22, r.top() + r.height() * 0.10, cx,
                   r.top());
    shield.closeSubpath();
    return shield;
}

void paintEmblem(QPainter &p, const QRectF &r)
{
    const QPainterPath shield = shieldPath(r);
    drawSoftShadow(p, shield, QPointF(0, 2), 4, QColor(0, 0, 0, 90));
    p.setPen(QPen(QColor(255, 255, 255, 230), 2));
    p.setBrush(verticalGradient(r, QColor(255, 206, 96), QColor(palette::amber).darker(112)));
    p.drawPath(shield);
    p.setPen(strokePen(Qt::white, r.width() * 0.12));
    QPainterPath tick;
    tick.moveTo(r.left() + r.width() * 0.27, r.top() + r.height() * 0.50);
    tick.lineTo(r.left() + r.width() * 0.45, r.top() + r.height() * 0.67);
    tick.lineTo(r.left() + r.width() * 0.75, r.top() + r.height() * 0.33);
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

void paintBanner(QPainter &p, const QRectF &banner)
{
    p.fillRect(banner, verticalGradient(banner, QColor(52, 102, 156), QColor(palette::navyDeep)));
    p.save();
    p.setClipRect(banner);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 4; ++i) {
        p.setPen(QPen(QColor(255, 255, 255, 22 - 4 * i), 10));
        const qreal r = 60 + 30 * i;
        p.drawEllipse(QPointF(banner.right() + 10, banner.top() - 20), r, r);
    }
    p.restore();
    p.fillRect(QRectF(banner.left(), banner.bottom() - 3, banner.width(), 3), QColor(palette::amber));
}

} // namespace

void paintAbout(QPainter &p, QSize size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    const QRectF all(0, 0, w, h);
    p.fillRect(all, verticalGradient(all, QColor(246, 249, 252), QColor(palette::progress)));

    const QRectF banner(0, 0, w, 92);
    paintBanner(p, banner);
    paintEmblem(p, QRectF(16, 20, 40, 48));

    const QFont nameFont = heiFont(20, true);
    const qreal nameX = 68;
    const QPainterPath name = textPath(nameFont, product::name(), nameX, 44);
    drawSoftShadow(p, name, QPointF(1, 2), 3, QColor(0, 0, 0, 110));
    p.fillPath(name, Qt::white);

    p.setFont(songFont(14));
    p.setPen(QColor(206, 224, 244));
    p.drawText(QPointF(nameX + 1, 72), QStringLiteral("版本 1.0"));

    // The body: the notice at the left, with a thin rule between it and the copyright.
    const qreal left = 28;
    p.setPen(QColor(palette::navy));
    p.setBrush(QColor(palette::navy));
    p.drawEllipse(QPointF(left + 3, 124), 3, 3);
    p.setFont(songFont(16));
    p.setPen(QColor(palette::ink));
    p.drawText(QPointF(left + 14, 130), QStringLiteral("本软件题库内容仅供学习参考"));
    p.setFont(songFont(13));
    p.setPen(QColor(74, 96, 122));
    p.drawText(QPointF(left + 14, 156), QStringLiteral("考试内容与要求以官方发布的考试大纲为准"));

    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRectF rule(left, 186, 250, 1);
    QLinearGradient fade(rule.topLeft(), rule.topRight());
    fade.setColorAt(0, QColor(palette::navy));
    fade.setColorAt(1, QColor(36, 80, 126, 0));
    p.fillRect(rule, fade);
    p.restore();

    p.setFont(songFont(13));
    p.setPen(QColor(60, 80, 104));
    p.drawText(QPointF(left, h - 22), QStringLiteral("© 2026 考试学习软件开发组"));
}

} // namespace art
