/*
 * Draws over a ScoreChart the 3D look Qt Charts lacks: lit tops and sides on bars, progress bars
 * themselves with a gradient, value marks, and the visible rim of a pie. Bar geometry is
 * recomputed from the bar series' width and set count, mapped through the chart. Pie geometry
 * comes from the plot area and the series' position and size. The item repaints whenever the plot
 * area moves.
 */
#include "tools/win/ChartDepth.h"

#include "tools/win/ScoreChart.h"
#include "ui/Pictures.h"

#include <QBarSeries>
#include <QBarSet>
#include <QPainter>
#include <QPainterPath>
#include <QPieSeries>
#include <QPieSlice>

namespace tools {

ChartDepth::ChartDepth(ScoreChart *chart) : QGraphicsObject(chart), m_chart(chart)
{
    // The item takes no mouse buttons or hover, so all input goes to the chart beneath it.
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    connect(chart, &QChart::plotAreaChanged, this, [this] {
        // prepareGeometryChange is called before the update, because boundingRect follows the
        // chart's rect and may have changed.
        prepareGeometryChange();
        update();
    });
}

QRectF ChartDepth::boundingRect() const
{
    // The item covers the whole chart, so depth and marks drawn above the plot area are still
    // inside it.
    return m_chart->rect();
}

QRectF ChartDepth::barRect(int set, int category) const
{
    // Where Qt Charts puts a bar: the series' bar width is shared by the sets of a category, side by side.
    const QBarSeries *bars = m_chart->barSeries();
    // sets is a qreal so that set / sets divides in floating point. With 2 sets, width 0.5,
    // category 3 and set 1, the bar spans x 3.0 to 3.25.
    const qreal sets = bars->count();
    const qreal width = bars->barWidth();
    const qreal left = category - width / 2 + set / sets * width;
    const qreal right = category - width / 2 + (set + 1) / sets * width;
    const qreal value = bars->barSets().at(set)->at(category);
    // The corners map the bar's top-left (value) and bottom-right (zero). Screen y grows downward,
    // so normalized() makes the rect valid.
    return QRectF(m_chart->mapToPosition(QPointF(left, value), const_cast<QBarSeries *>(bars)),
                  m_chart->mapToPosition(QPointF(right, 0), const_cast<QBarSeries *>(bars)))
        .normalized();
}

QPointF ChartDepth::barDepth() const
{
    const QBarSeries *bars = m_chart->barSeries();
    // With no sets or no categories there is no bar to measure, and the null depth turns the 3D
    // faces off.
    if (!bars || bars->count() == 0 || bars->barSets().first()->count() == 0)
        return {};
    // The depth is 55% of the first bar's width, at most 14 px. A 20 px bar gives 11 across and
    // 8.25 up.
    const qreal across = std::min<qreal>(14.0, barRect(0, 0).width() * 0.55);
    return {across, across * 0.75};
}

QPointF ChartDepth::pieCentre() const
{
    const QRectF area = m_chart->plotArea();
    const QPieSeries *pie = m_chart->pieSeries();
    // The series' position is a fraction of the plot area: 0.5, 0.5 is its centre.
    return area.topLeft() + QPointF(area.width() * pie->horizontalPosition(), area.height() * pie->verticalPosition());
}

qreal ChartDepth::pieRadius() const
{
    const QRectF area = m_chart->plotArea();
    // pieSize is a fraction of half the plot area's shorter side.
    return std::min(area.width(), area.height()) / 2 * m_chart->pieSeries()->pieSize();
}

qreal ChartDepth::pieDepth() const
{
    // The depth is 14% of the radius, kept within 6..24: a radius of 100 gives 14, and 300 gives
    // 24.
    return std::clamp(pieRadius() * 0.14, 6.0, 24.0);
}

void ChartDepth::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Bars take precedence. A pie rim is drawn only when depth is switched on.
    if (m_chart->barSeries())
        paintBars(*painter);
    else if (m_chart->pieSeries() && m_chart->depth())
        paintPieRim(*painter);
    painter->restore();
}

void ChartDepth::paintBars(QPainter &p) const
{
    const ChartData &data = m_chart->data();
    const bool progress = data.kind == ChartKind::Progress;
    const QPointF depth = m_chart->depth() ? barDepth() : QPointF();
    // The clip is the plot area widened upward by the depth plus 20 px for the marks, and
    // rightward by the depth, so tops, sides and labels are not cut.
    p.setClipRect(m_chart->plotArea().adjusted(0, -depth.y() - 20, depth.x(), 0));
    for (int s = 0; s < data.series.size(); ++s) {
        const ChartSeriesData &series = data.series[s];
        for (int i = 0; i < series.points.size(); ++i) {
            const ChartPoint &point = series.points[i];
            if (!point.present)
                continue; // a chapter without questions has no progress bar
            const QRectF front = barRect(s, i);
            const QColor colour = ui::colorFromBgr(point.colour);
            // Progress bars get their front face here, shaded left to right. The other kinds only
            // get depth and marks over their bars.
            if (progress) {
                QLinearGradient shade(front.topLeft(), front.topRight());
                shade.setColorAt(0, colour.lighter(125));
                shade.setColorAt(1, colour.darker(110));
                p.setPen(QPen(colour.darker(140), 0.8));
                p.setBrush(shade);
                p.drawRect(front);
            }
            // Bars under half a pixel high, such as zero values, get no top or side.
            if (!depth.isNull() && front.height() > 0.5) {
                const QPointF d = depth;
                const QPolygonF top{front.topLeft(), front.topRight(), front.topRight() + QPointF(d.x(), -d.y()),
                                    front.topLeft() + QPointF(d.x(), -d.y())};
                const QPolygonF side{front.topRight(), front.topRight() + QPointF(d.x(), -d.y()),
                                     front.bottomRight() + QPointF(d.x(), -d.y()), front.bottomRight()};
                p.setPen(QPen(colour.darker(170), 0.6));
                p.setBrush(colour.lighter(135));
                p.drawPolygon(top);
                p.setBrush(colour.darker(150));
                p.drawPolygon(side);
            }
            if (m_chart->marksShown()) {
                p.setPen(QColor(16, 38, 61));
                p.setFont(chartLabelFont());
                // The mark is centred over the bar shifted half the depth right, and sits 18 px
                // above the top face.
                const QRectF text(front.center().x() - 30 + depth.x() / 2, front.top() - depth.y() - 18, 60, 16);
                p.drawText(text, Qt::AlignHCenter | Qt::AlignBottom, QString::number(int(point.value)));
            }
        }
    }
}

void ChartDepth::paintPieRim(QPainter &p) const
{
    const QPieSeries *pie = m_chart->pieSeries();
    const QPointF c = pieCentre();
    const qreal r = pieRadius();
    const qreal d = pieDepth();
    const QRectF upper(c.x() - r, c.y() - r, 2 * r, 2 * r);
    const QRectF lower = upper.translated(0, d);
    // Angles as the pie counts them: degrees clockwise from twelve o'clock. Only the edge between three and nine
    // o'clock, the lower half, faces the viewer.
    auto at = [&](const QRectF &circle, qreal angle) {
        const qreal rad = qDegreesToRadians(angle);
        return QPointF(circle.center().x() + r * std::sin(rad), circle.center().y() - r * std::cos(rad));
    };
    for (QPieSlice *slice : pie->slices()) {
        // Each slice is cut to 90..270 degrees, the part of the rim facing the viewer. A slice
        // spanning 30..120 draws only 90..120; one entirely in the upper half is skipped.
        const qreal from = std::max<qreal>(slice->startAngle(), 90);
        const qreal to = std::min<qreal>(slice->startAngle() + slice->angleSpan(), 270);
        if (to <= from)
            continue;
        QPainterPath wall(at(upper, from));
        // QPainterPath counts degrees anticlockwise from three o'clock, so 90 - from converts the
        // angle, and the negative sweep runs clockwise. The path goes along the upper edge, down
        // at the end, and back along the lower edge.
        wall.arcTo(upper, 90 - from, -(to - from));
        wall.lineTo(at(lower, to));
        wall.arcTo(lower, 90 - to, to - from);
        wall.closeSubpath();
        // Darker towards the sides, as a lit cylinder.
        QLinearGradient light(c.x() - r, 0, c.x() + r, 0);
        light.setColorAt(0, slice->color().darker(200));
        light.setColorAt(0.4, slice->color().darker(120));
        light.setColorAt(1, slice->color().darker(210));
        p.setPen(QPen(slice->color().darker(230), 0.8));
        p.setBrush(light);
        p.drawPath(wall);
    }
}

} // namespace tools
