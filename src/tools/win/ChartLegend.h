#pragma once

#include <QFont>
#include <QGraphicsObject>

namespace tools {

// The score charts' title and legend, drawn by us in place of Qt Charts' own. Qt's legend shortens every name to
// fit one row, so long Chinese chapter names end in "..." and a hundred chapters cost most of the chart's layout
// time; this one wraps the names over up to three rows (or a column at the sides), measures each name once and
// keeps whole names wherever there is room.
class ChartLegend : public QGraphicsObject
{
    Q_OBJECT

public:
    struct Entry
    {
        QString name;
        QColor colour;
    };

    ChartLegend(const QString &title, QList<Entry> entries, QGraphicsItem *parent);

    void setSide(Qt::Alignment side) { m_side = side; }
    Qt::Alignment side() const { return m_side; }

    // Lays the title and, when visible, the legend out in `chart` (the chart's rectangle) and returns the margins
    // they leave to the plot.
    QMarginsF place(const QRectF &chart);

    QRectF boundingRect() const override { return m_bounds; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // Where the legend's entries are, without the title; empty while hidden.
    QRectF entriesRect() const;
    // The names as drawn, for tests: whole, shortened to fit a side column, or "……" for those left out.
    QStringList shownNames() const;

private:
    struct Cell
    {
        QRectF rect;
        int entry = -1; // -1: the "more" mark
        QString text;
    };

    QString m_title;
    QList<Entry> m_entries;
    QList<qreal> m_widths;
    QFont m_titleFont;
    QFont m_font;
    Qt::Alignment m_side = Qt::AlignTop;
    QRectF m_titleRect;
    QRectF m_bounds;
    QList<Cell> m_cells;
};

} // namespace tools
