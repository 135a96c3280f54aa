#include "tools/win/ScoreChart.h"

#include "tools/win/ChartDepth.h"
#include "tools/win/ChartLegend.h"
#include "ui/Pictures.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCursor>
#include <QPieSeries>
#include <QPieSlice>
#include <QToolTip>
#include <QValueAxis>

#include <cmath>

namespace tools {

namespace {

// Above the chart's series and below its legend for bars; below the pie, whose rim lies under it.
constexpr qreal kOverBars = 4.5;
constexpr qreal kUnderPie = 3.5;
constexpr double kMinMarkedShare = 0.012;

QString percentText(double part, double whole)
{
    const double percent = whole > 0 ? part / whole * 100.0 : 0.0;
    return QString::number(percent, 'f', 2) + QLatin1Char('%'); // one format for every slice: 4.20%, 23.78%
}

} // namespace

QFont chartLabelFont()
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(9);
    return f;
}

QFont chartTitleFont()
{
    QFont f(QStringLiteral("黑体"));
    f.setPointSize(13);
    return f;
}

ScoreChart::ScoreChart(const ChartData &data, QGraphicsItem *parent) : QChart(parent), m_data(data)
{
    setBackgroundRoundness(0);
    setBackgroundBrush(Qt::white);
    setPlotAreaBackgroundVisible(true);
    setPlotAreaBackgroundBrush(QColor(246, 249, 253));
    setPlotAreaBackgroundPen(QPen(QColor(190, 205, 222)));
    legend()->hide();
    m_overlay = new ChartDepth(this);
    QList<ChartLegend::Entry> entries;
    if (m_data.series.size() == 1 && m_data.series.first().pie) {
        buildPie();
        for (const ChartPoint &point : m_data.series.first().points)
            entries.append({point.label, ui::colorFromBgr(point.colour)});
    } else {
        buildBars();
        for (const ChartSeriesData &series : m_data.series)
            entries.append({series.name, ui::colorFromBgr(series.colour)});
    }
    m_legend = new ChartLegend(m_data.title, entries, this);
    m_legend->setZValue(kOverBars + 1);
    connect(this, &QChart::plotAreaChanged, this, &ScoreChart::fitPie);
    relayout();
}

void ScoreChart::resizeEvent(QGraphicsSceneResizeEvent *event)
{
    QChart::resizeEvent(event);
    relayout();
}

void ScoreChart::relayout()
{
    if (!m_legend)
        return;
    if (m_pie) {
        // The arms reach past the rim (a seventh of the radius deep), so no mark lies on it.
        for (QPieSlice *slice : m_pie->slices())
            slice->setLabelArmLengthFactor(m_depth ? 0.24 : 0.12);
    }
    // A pie keeps a band at the foot of the chart, under the legend, for the window's total line.
    QRectF area(QPointF(0, 0), size());
    if (m_pie)
        area.setBottom(area.bottom() - kTotalBand);
    QMarginsF room = m_legend->place(area);
    if (m_pie)
        room += QMarginsF(0, 0, 0, kTotalBand);
    if (m_bars)
        room += QMarginsF(0, 18, 0, 0); // the marks and top faces stand above the highest bar
    setMargins(room.toMargins());
    fitPie();
}

void ScoreChart::fitPie()
{
    if (!m_pie)
        return;
    const QRectF plot = plotArea();
    if (plot.height() < 1 || plot.width() < 1)
        return;
    // The slices' marks stand outside the pie and are cut at the plot's edge: a mark above and one below take an
    // arm and a line of text each, the rim takes its depth under the pie, and a legend at the side narrows the
    // plot so the chapter names stay whole. The pie is as large as that leaves, centred in what is left over.
    const bool sideLegend = legendShown() && (legendSide() == Qt::AlignLeft || legendSide() == Qt::AlignRight);
    const qreal arm = m_pie->slices().isEmpty() ? 0.12 : m_pie->slices().first()->labelArmLengthFactor();
    const qreal rim = m_depth ? 0.14 : 0.0;
    constexpr qreal kMarkLine = 18;
    const qreal side = std::min(plot.width(), plot.height());
    const qreal largest = (sideLegend ? 0.5 : 0.7) * side / 2;
    const qreal radius =
        std::max<qreal>(10, std::min(largest, (plot.height() - 2 * kMarkLine) / (2 * (1 + arm) + rim)));
    const qreal above = radius * (1 + arm) + kMarkLine;
    const qreal below = radius * (1 + arm + rim) + kMarkLine;
    const qreal spare = std::max<qreal>(0, plot.height() - above - below);
    m_pie->setPieSize(2 * radius / side);
    m_pie->setVerticalPosition((above + spare / 2) / plot.height());
}

void ScoreChart::buildBars()
{
    m_bars = new QBarSeries;
    const bool progress = m_data.kind == ChartKind::Progress;
    for (const ChartSeriesData &s : m_data.series) {
        auto *set = new QBarSet(s.name);
        QList<qreal> values;
        values.reserve(s.points.size());
        for (const ChartPoint &point : s.points)
            values << point.value;
        set->append(values);
        // The progress bars take their chapters' colours, which one bar set cannot: the overlay paints them and
        // the set stays invisible, keeping the axes, the legend and the hover.
        set->setColor(progress ? Qt::transparent : ui::colorFromBgr(s.colour));
        set->setBorderColor(progress ? Qt::transparent : ui::colorFromBgr(s.colour).darker(130));
        set->setLabelColor(QColor(16, 38, 61));
        set->setLabelFont(chartLabelFont());
        m_bars->append(set);
        connect(set, &QBarSet::hovered, this, [this, set](bool on, int index) {
            const ChartSeriesData &series = m_data.series.at(m_bars->barSets().indexOf(set));
            if (index >= 0 && index < series.points.size())
                showTip(series.points[index].label, series.name, series.points[index].value, on);
        });
    }
    m_bars->setBarWidth(progress ? 0.6 : 0.7);
    // The marks are drawn by the overlay, above the bars' top faces, which would hide the series' own.
    m_bars->setLabelsVisible(false);
    addSeries(m_bars);

    auto *chapters = new QBarCategoryAxis;
    QStringList numbers;
    const qsizetype count = m_data.series.isEmpty() ? 0 : m_data.series.first().points.size();
    for (qsizetype i = 0; i < count; ++i)
        numbers << QString::number(i + 1); // categories must be unique; chapter names are not
    chapters->append(numbers);
    chapters->setTitleText(m_data.bottomAxisTitle);
    chapters->setVisible(false);
    addAxis(chapters, Qt::AlignBottom);
    m_bars->attachAxis(chapters);

    auto *values = new QValueAxis;
    values->setTitleText(m_data.leftAxisTitle);
    values->setTitleFont(chartLabelFont());
    values->setLabelsFont(chartLabelFont());
    values->setLabelFormat(QStringLiteral("%d"));
    values->setGridLineColor(QColor(214, 224, 236));
    double top = 0;
    for (const ChartSeriesData &s : m_data.series)
        for (const ChartPoint &point : s.points)
            top = std::max(top, point.value);
    if (progress) {
        values->setRange(0, 100);
        values->setTickCount(6);
    } else {
        values->setRange(0, std::max(5.0, top * 1.12));
        values->applyNiceNumbers();
    }
    addAxis(values, Qt::AlignLeft);
    m_bars->attachAxis(values);
    m_overlay->setZValue(kOverBars);
}

void ScoreChart::buildPie()
{
    const ChartSeriesData &s = m_data.series.first();
    m_pie = new QPieSeries;
    m_pie->setName(s.name);
    double total = 0;
    for (const ChartPoint &point : s.points)
        total += point.value;
    for (const ChartPoint &point : s.points) {
        m_sliceMarks << point.label + QLatin1Char(' ') + percentText(point.value, total);
        auto *slice = new QPieSlice(QString(), point.value);
        const QColor colour = ui::colorFromBgr(point.colour);
        slice->setColor(colour);
        slice->setBorderColor(colour.darker(125));
        slice->setLabelFont(chartLabelFont());
        slice->setLabelColor(QColor(16, 38, 61));
        m_pie->append(slice);
        connect(slice, &QPieSlice::hovered, this,
                [this, slice, name = point.label](bool on) { showTip(name, m_pie->name(), slice->value(), on); });
    }
    addSeries(m_pie);
    m_overlay->setZValue(kUnderPie);
}

void ScoreChart::showTip(const QString &label, const QString &series, double value, bool hovered)
{
    if (hovered)
        QToolTip::showText(QCursor::pos(), QStringLiteral("%1\n%2：%3").arg(label, series, QString::number(value)));
    else
        QToolTip::hideText();
}

void ScoreChart::setDepth(bool on)
{
    m_depth = on;
    relayout();
    m_overlay->update();
}

void ScoreChart::setLegendShown(bool on)
{
    m_legend->setVisible(on);
    relayout();
}

bool ScoreChart::legendShown() const
{
    return m_legend->isVisible();
}

void ScoreChart::setLegendSide(Qt::Alignment side)
{
    m_legend->setSide(side);
    relayout();
}

Qt::Alignment ScoreChart::legendSide() const
{
    return m_legend->side();
}

void ScoreChart::setMarksShown(bool on)
{
    m_marks = on;
    if (m_pie) {
        // A slice thinner than about four degrees has no room for its mark: the marks of a hundred small chapters
        // would only pile up on each other (and laying them out is most of the chart's cost). The legend and the
        // pointer's tip still name every chapter.
        // A slice without a mark gets no text either: the chart measures every slice's text at each layout.
        const double total = m_pie->sum();
        const QList<QPieSlice *> slices = m_pie->slices();
        for (int i = 0; i < slices.size(); ++i) {
            const bool marked = on && total > 0 && slices[i]->value() / total >= kMinMarkedShare;
            slices[i]->setLabel(marked ? m_sliceMarks.value(i) : QString());
            slices[i]->setLabelVisible(marked);
        }
    }
    m_overlay->update();
}

} // namespace tools
