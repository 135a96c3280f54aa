/*
 * Paints a rounded frame and fills it from the bottom in proportion to progress out of 100: blue
 * below 66, red from 66 on.
 */
#include "ui/TimeGauge.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace ui {

TimeGauge::TimeGauge(QWidget *parent) : QWidget(parent)
{
    setToolTip(QStringLiteral("答题时间"));
}

void TimeGauge::setProgress(int steps)
{
    // Out-of-range values are clamped, 150 to 100 and -5 to 0; an unchanged value skips the
    // repaint.
    steps = std::clamp(steps, 0, MaxSteps);
    if (steps == m_progress)
        return;
    m_progress = steps;
    update();
}

void TimeGauge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QColor(110, 140, 174));
    p.setBrush(QColor(244, 248, 252));
    p.drawRoundedRect(frame, 4, 4);
    // At 0 only the empty frame is drawn.
    if (m_progress <= 0)
        return;
    const QRectF inner = frame.adjusted(3, 3, -3, -3);
    // An inner height of 150 at progress 40 fills 60 pixels.
    const qreal filled = inner.height() * m_progress / MaxSteps;
    const QRectF bar(inner.left(), inner.bottom() - filled, inner.width(), filled);
    QLinearGradient fill(bar.topLeft(), bar.topRight());
    if (isRed()) {
        fill.setColorAt(0, QColor(232, 84, 70));
        fill.setColorAt(1, QColor(176, 30, 24));
    } else {
        fill.setColorAt(0, QColor(96, 170, 236));
        fill.setColorAt(1, QColor(34, 102, 178));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(bar, 2, 2);
}

} // namespace ui
