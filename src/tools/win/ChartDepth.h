#pragma once

#include <QGraphicsObject>

namespace tools {

class ScoreChart;

// What Qt Charts does not draw for the score charts, painted over (bars) or under (pie) the chart's own items:
// the depth effect, the progress chart's bars in their chapter colours, and the bars' marks above their tops.
//
// Bars get a lighter top face and a darker side face slanting back to the upper right; the pie stands on an
// extruded rim, the visible lower half of each slice's edge drawn as a shaded wall below it.
class ChartDepth : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit ChartDepth(ScoreChart *chart);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // The rectangle of a bar as the chart draws it, in chart coordinates.
    QRectF barRect(int set, int category) const;
    // The pie's centre and radius in chart coordinates.
    QPointF pieCentre() const;
    qreal pieRadius() const;
    // How far the depth reaches for the current size: across and up for bars, down for the pie.
    QPointF barDepth() const;
    qreal pieDepth() const;

private:
    void paintBars(QPainter &p) const;
    void paintPieRim(QPainter &p) const;

    ScoreChart *m_chart;
};

} // namespace tools
