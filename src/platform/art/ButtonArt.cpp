#include "platform/art/ArtPaint.h"
#include "platform/art/ArtPainters.h"

#include <QPainter>
#include <QRadialGradient>

// The question board draws its numbers and the type board its type names on top of these pictures in black, so
// the middle of every button stays a plain light gradient; state shows in the hue, the frame and the bevel.
namespace art {

namespace {

struct Look
{
    QColor top;
    QColor bottom;
    QColor frame;
    bool sunken = false;
    int frameWidth = 1;
};

void paintBevel(QPainter &p, QSize size, const Look &look)
{
    const int w = size.width();
    const int h = size.height();
    const QRectF all(0, 0, w, h);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(all, verticalGradient(all, look.top, look.bottom));

    const int fw = look.frameWidth;
    if (look.sunken) {
        // Light comes from the top left, so a pressed button is shaded along its inner top and left edges.
        p.fillRect(QRect(fw, fw, w - 2 * fw, 2), QColor(0, 0, 0, 60));
        p.fillRect(QRect(fw, fw + 2, w - 2 * fw, 1), QColor(0, 0, 0, 24));
        p.fillRect(QRect(fw, fw, 2, h - 2 * fw), QColor(0, 0, 0, 40));
    } else {
        p.fillRect(QRect(fw, fw, w - 2 * fw, 1), QColor(255, 255, 255, 210));
        p.fillRect(QRect(fw, fw, 1, h - 2 * fw), QColor(255, 255, 255, 120));
        // A faint sheen on the upper half gives the raised buttons some body without touching the text's middle.
        const QRectF sheen(fw, fw + 1, w - 2 * fw, h / 2.0 - fw - 1);
        p.fillRect(sheen, verticalGradient(sheen, QColor(255, 255, 255, 90), QColor(255, 255, 255, 0)));
        p.fillRect(QRect(fw, h - fw - 1, w - 2 * fw, 1), QColor(0, 0, 0, 30));
    }

    p.setPen(Qt::NoPen);
    p.setBrush(look.frame);
    p.drawRect(QRect(0, 0, w, fw));
    p.drawRect(QRect(0, h - fw, w, fw));
    p.drawRect(QRect(0, 0, fw, h));
    p.drawRect(QRect(w - fw, 0, fw, h));

    // Half-tone corner pixels round the frame a little without guessing the colour of the board behind it.
    const QColor corner = mix(look.frame, mix(look.top, look.bottom, 0.5), 0.55);
    for (const QPoint c : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
        p.fillRect(QRect(c, QSize(1, 1)), corner);
    p.restore();
}

Look numberLook(NumberButton state)
{
    switch (state) {
    case NumberButton::Up:
        return {QColor(250, 252, 254), QColor(208, 221, 235), QColor(134, 160, 188)};
    case NumberButton::Down:
        return {QColor(170, 192, 216), QColor(204, 218, 233), QColor(70, 100, 134), true};
    case NumberButton::Over:
        // An answered question of a paper being taken: a clear blue, neither right nor wrong yet.
        return {QColor(222, 236, 252), QColor(150, 192, 238), QColor(46, 104, 176), false, 2};
    case NumberButton::Right:
        return {QColor(236, 249, 232), QColor(172, 222, 160), QColor(84, 156, 72)};
    case NumberButton::Wrong:
        return {QColor(253, 236, 234), QColor(242, 176, 170), QColor(196, 84, 76)};
    case NumberButton::DownRight:
        return {QColor(128, 196, 114), QColor(176, 222, 164), QColor(40, 112, 36), true};
    case NumberButton::DownWrong:
        return {QColor(226, 136, 128), QColor(244, 184, 178), QColor(150, 44, 38), true};
    }
    return {};
}

} // namespace

void paintNumberButton(QPainter &p, QSize size, NumberButton state)
{
    paintBevel(p, size, numberLook(state));
}

void paintTypeButton(QPainter &p, QSize size, bool pressed)
{
    const Look look = pressed ? Look{QColor(168, 190, 214), QColor(202, 216, 232), QColor(62, 94, 130), true}
                              : Look{QColor(248, 251, 254), QColor(200, 215, 231), QColor(120, 148, 178)};
    paintBevel(p, size, look);
    // A short accent bar at the left marks these as the type board's buttons, apart from the numbered ones; the
    // centred type name never reaches it.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRect bar(4, 6, 3, size.height() - 12);
    p.fillRect(bar, pressed ? QColor(palette::navy) : QColor(palette::blue));
    p.restore();
}

void paintOptionButton(QPainter &p, QSize size, bool pressed)
{
    // A round key: raised and pale when free, sunken and deep blue when chosen, so a chosen option reads at a
    // glance even at the edge of sight. The corners stay transparent.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF ring = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QPen(pressed ? QColor(30, 64, 120) : QColor(110, 140, 174), 1.5));
    if (pressed) {
        QRadialGradient fill(ring.center() + QPointF(0, ring.height() * 0.15), ring.width() * 0.7);
        fill.setColorAt(0, QColor(86, 150, 222));
        fill.setColorAt(1, QColor(30, 84, 156));
        p.setBrush(fill);
    } else {
        p.setBrush(verticalGradient(ring, QColor(255, 255, 255), QColor(206, 221, 238)));
    }
    p.drawEllipse(ring);
    // A highlight on the upper half of a raised key, a shadow inside the top edge of a pressed one.
    const QRectF upper(ring.left() + ring.width() * 0.18, ring.top() + 2, ring.width() * 0.64, ring.height() * 0.42);
    p.setPen(Qt::NoPen);
    p.setBrush(pressed ? QColor(0, 0, 0, 40) : QColor(255, 255, 255, 150));
    p.drawEllipse(upper);
    p.restore();
}

} // namespace art
