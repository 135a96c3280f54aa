#pragma once

#include "tools/ChartData.h"

#include <QChart>

class QAbstractBarSeries;
class QBarSeries;
class QPieSeries;

namespace tools {

class ChartDepth;
class ChartLegend;

// One of the three score charts drawn with Qt Charts from its data, with the style the window switches: a
// depth effect of our own (Qt Charts draws flat), the legend and its side, and the value marks. The title and
// the legend are ours too (ChartLegend); Qt's own stay off.
class ScoreChart : public QChart
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScoreChart)

public:
    explicit ScoreChart(const ChartData &data, QGraphicsItem *parent = nullptr);

    // The height of the band a pie chart leaves free at its foot, under the legend.
    static constexpr int kTotalBand = 28;

    const ChartData &data() const { return m_data; }
    QBarSeries *barSeries() const { return m_bars; } // frequency and progress charts
    QPieSeries *pieSeries() const { return m_pie; }  // distribution chart

    void setDepth(bool on);
    bool depth() const { return m_depth; }
    void setLegendShown(bool on);
    bool legendShown() const;
    void setLegendSide(Qt::Alignment side);
    Qt::Alignment legendSide() const;
    ChartLegend *chartLegend() const { return m_legend; }
    void setMarksShown(bool on);
    bool marksShown() const { return m_marks; }

protected:
    void resizeEvent(QGraphicsSceneResizeEvent *event) override;

private:
    void relayout();
    void fitPie();
    void buildBars();
    void buildPie();
    void showTip(const QString &label, const QString &series, double value, bool hovered);

    ChartData m_data;
    QBarSeries *m_bars = nullptr;
    QPieSeries *m_pie = nullptr;
    ChartDepth *m_overlay = nullptr;
    ChartLegend *m_legend = nullptr;
    QStringList m_sliceMarks; // "name share%" of each slice
    bool m_depth = false;
    bool m_marks = false;
};

// Fonts of the charts: Chinese labels are cut short at the application's size, so axis texts, the legend and
// the marks use 9 points; the title stands out in the bolder black face.
QFont chartLabelFont();
QFont chartTitleFont();

} // namespace tools
