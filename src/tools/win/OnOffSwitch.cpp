/*
 * A checkable button painted as a rounded track with a round knob, plus a handler that turns each
 * toggle into switchedOn or switchedOff. The knob sits at the right end and the track is green
 * while checked; the label is drawn on the side opposite the knob.
 */
#include "tools/win/OnOffSwitch.h"

#include <QPainter>
#include <QPainterPath>

namespace tools {

OnOffSwitch::OnOffSwitch(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Each change of the checked state emits exactly one of the two signals, and only while
    // signals are not blocked.
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        if (signalsBlocked())
            return;
        if (on)
            emit switchedOn();
        else
            emit switchedOff();
    });
}

void OnOffSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The track is inset 2 at the sides and 5 at top and bottom; at the 60×33 size hint it is
    // 56×23, with radius 11.5, so its ends are round.
    const QRectF track = QRectF(rect()).adjusted(2, 5, -2, -5);
    const qreal radius = track.height() / 2;
    const bool on = isChecked();
    QLinearGradient fill(track.topLeft(), track.bottomLeft());
    fill.setColorAt(0, on ? QColor(86, 176, 80) : QColor(170, 178, 188));
    fill.setColorAt(1, on ? QColor(52, 132, 48) : QColor(128, 138, 150));
    p.setPen(QPen(QColor(60, 80, 100), 1));
    p.setBrush(fill);
    p.drawRoundedRect(track, radius, radius);

    QFont small = font();
    small.setPixelSize(11);
    small.setBold(true);
    p.setFont(small);
    p.setPen(Qt::white);
    // The label area leaves a track-height square free at the knob's end.
    const QRectF textArea = on ? track.adjusted(6, 0, -track.height(), 0) : track.adjusted(track.height(), 0, -6, 0);
    p.drawText(textArea, Qt::AlignCenter, on ? QStringLiteral("开") : QStringLiteral("关"));

    // The knob is 4 taller than the track and overhangs its end by 2.
    const qreal knob = track.height() + 4;
    const QRectF knobRect(on ? track.right() - knob + 2 : track.left() - 2, track.center().y() - knob / 2, knob, knob);
    QRadialGradient shine(knobRect.center() - QPointF(3, 4), knob);
    shine.setColorAt(0, Qt::white);
    shine.setColorAt(1, QColor(206, 214, 224));
    p.setPen(QPen(QColor(90, 104, 120), 1));
    p.setBrush(shine);
    p.drawEllipse(knobRect);
    if (hasFocus()) {
        p.setPen(QPen(QColor(43, 93, 149), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 2.5, -0.5, -2.5), radius + 2, radius + 2);
    }
}

} // namespace tools
