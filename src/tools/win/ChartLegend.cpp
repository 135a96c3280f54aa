/*
 * Lays out and paints a chart's title and a legend of coloured boxes with names. The constructor
 * measures each name once with the label font. place() reuses those widths whenever the chart's
 * rectangle changes, fills m_cells with positioned cells and m_bounds, and returns the margins
 * left for the plot. paint() and the two query methods only read m_cells, so entries appear only
 * after place() has run. A cell whose entry index is -1 is the "……" mark standing for the entries
 * left out.
 */
#include "tools/win/ChartLegend.h"

#include "tools/win/ScoreChart.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tools {

namespace {

constexpr qreal kMarker = 10;     // the colour box
constexpr qreal kMarkerGap = 5;   // between box and name
constexpr qreal kEntryGap = 16;   // between entries in a row
constexpr int kMaxRows = 3;       // above or below the plot
constexpr qreal kSideShare = 0.3; // of the chart's width, at most, for a side column
const QColor kInk(16, 38, 61);

} // namespace

ChartLegend::ChartLegend(const QString &title, QList<Entry> entries, QGraphicsItem *parent)
    : QGraphicsObject(parent), m_title(title), m_entries(std::move(entries)), m_titleFont(chartTitleFont()),
      m_font(chartLabelFont())
{
    // The legend takes no mouse buttons, so presses reach the chart items beneath it.
    setAcceptedMouseButtons(Qt::NoButton);
    const QFontMetricsF fm(m_font);
    // m_widths stays parallel to m_entries by index; place() reads m_widths[i] for entry i.
    m_widths.reserve(m_entries.size());
    for (const Entry &e : m_entries)
        m_widths << fm.horizontalAdvance(e.name);
}

QMarginsF ChartLegend::place(const QRectF &chart)
{
    // boundingRect() returns m_bounds, so the scene must be told before place() changes it.
    prepareGeometryChange();
    m_cells.clear();
    const QFontMetricsF titleMetrics(m_titleFont);
    m_titleRect = QRectF(chart.left(), chart.top() + 6, chart.width(), titleMetrics.height());
    // Title band: 6 above and 6 below the text, so a 20-pixel title gives a top margin of 32; left
    // 10, right 14, bottom 8.
    QMarginsF margins(10, m_titleRect.bottom() + 6 - chart.top(), 14, 8);
    m_bounds = m_titleRect;
    // With the legend hidden or empty, only the title is laid out; m_cells stays empty, so
    // entriesRect() is empty too.
    if (!isVisible() || m_entries.isEmpty())
        return margins;

    const QFontMetricsF fm(m_font);
    // A row is at least as tall as the box, plus 5 of spacing: a 12-pixel font gives 10 + 5 = 15.
    const qreal line = std::max(fm.height(), kMarker) + 5;
    const QRectF room = chart.marginsRemoved(margins);
    const QString more = QStringLiteral("……");
    const qreal moreWidth = kMarker + kMarkerGap + fm.horizontalAdvance(more);

    if (m_side == Qt::AlignTop || m_side == Qt::AlignBottom) {
        // Rows of whole names, each row centred; what does not fit in the rows is summed up as "……".
        QList<QList<Cell>> rows{{}};
        QList<qreal> rowWidths{0};
        for (int i = 0; i < m_entries.size(); ++i) {
            // A name is capped so that one entry never exceeds a row: in a 300-wide room the name
            // gets at most 285.
            const qreal w = kMarker + kMarkerGap + std::min(m_widths[i], room.width() - kMarker - kMarkerGap);
            const qreal needed = (rows.last().isEmpty() ? 0 : kEntryGap) + w;
            // A new row starts only when the current one already holds something, so every row
            // gets at least one entry.
            if (!rows.last().isEmpty() && rowWidths.last() + needed > room.width()) {
                // At the last allowed row the remaining entries are dropped; the loop breaks after
                // the mark is added.
                if (rows.size() == kMaxRows) {
                    // Make room for the mark at the end of the last row.
                    while (!rows.last().isEmpty() && rowWidths.last() + kEntryGap + moreWidth > room.width()) {
                        // Removing a cell also takes back the gap before it, unless it was the
                        // row's first cell.
                        rowWidths.last() -= rows.last().last().rect.width() + (rows.last().size() > 1 ? kEntryGap : 0);
                        rows.last().removeLast();
                    }
                    rows.last().append({QRectF(0, 0, moreWidth, line), -1, more});
                    rowWidths.last() += (rows.last().size() > 1 ? kEntryGap : 0) + moreWidth;
                    break;
                }
                rows.append(QList<Cell>());
                rowWidths.append(0);
            }
            rowWidths.last() += (rows.last().isEmpty() ? 0 : kEntryGap) + w;
            // The name is elided to its capped width, with half a pixel of slack over the measured
            // width.
            const QString text = fm.elidedText(m_entries[i].name, Qt::ElideRight, w - kMarker - kMarkerGap + 0.5);
            rows.last().append({QRectF(0, 0, w, line), i, text});
        }
        const qreal height = rows.size() * line;
        const qreal top = m_side == Qt::AlignTop ? room.top() : room.bottom() - height;
        for (int r = 0; r < rows.size(); ++r) {
            // Each row is centred: a 200-wide row in a 300-wide room starting at 10 begins at x =
            // 60.
            qreal x = room.left() + (room.width() - rowWidths[r]) / 2;
            // The cell is taken by copy, so moving it does not touch rows.
            for (Cell cell : rows[r]) {
                cell.rect.moveTo(x, top + r * line);
                x += cell.rect.width() + kEntryGap;
                m_cells.append(cell);
            }
        }
        // The plot gives up the rows' height plus 6, on the side the legend stands.
        if (m_side == Qt::AlignTop)
            margins.setTop(margins.top() + height + 6);
        else
            margins.setBottom(margins.bottom() + height + 6);
    } else {
        // One column, centred on the plot's height; long names are shortened to the column.
        qreal widest = 0;
        for (qreal w : m_widths)
            widest = std::max(widest, w);
        // The column is as wide as the widest name plus its box, but at most 30% of the chart: 180
        // on a 600-wide chart.
        const qreal width = std::min(kMarker + kMarkerGap + widest, chart.width() * kSideShare);
        const int fits = std::max(1, int(room.height() / line));
        // If not all entries fit, one line is kept for "……": with 10 lines fitting and 25 entries,
        // 9 names are shown and the mark takes the tenth. With room for only one line, only the
        // mark is shown.
        const int shown = m_entries.size() <= fits ? int(m_entries.size()) : fits - 1;
        const int count = shown + (shown < m_entries.size() ? 1 : 0);
        // count never exceeds fits, so the column is centred vertically inside the room.
        const qreal top = room.top() + (room.height() - count * line) / 2;
        const qreal left = m_side == Qt::AlignLeft ? room.left() : room.right() - width;
        for (int i = 0; i < shown; ++i)
            m_cells.append({QRectF(left, top + i * line, width, line), i,
                            fm.elidedText(m_entries[i].name, Qt::ElideRight, width - kMarker - kMarkerGap)});
        if (shown < m_entries.size())
            m_cells.append({QRectF(left, top + shown * line, width, line), -1, more});
        if (m_side == Qt::AlignLeft)
            margins.setLeft(margins.left() + width + 10);
        else
            margins.setRight(margins.right() + width + 10);
    }
    // The bounds cover the title and every cell.
    for (const Cell &cell : std::as_const(m_cells))
        m_bounds |= cell.rect;
    return margins;
}

void ChartLegend::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // The painter's state is saved and restored, so pen, font and brush do not carry over to other
    // items.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(m_titleFont);
    painter->setPen(QColor(24, 56, 92));
    painter->drawText(m_titleRect, Qt::AlignHCenter | Qt::AlignTop, m_title);
    painter->setFont(m_font);
    for (const Cell &cell : std::as_const(m_cells)) {
        // The box is vertically centred on the cell's line.
        const QRectF box(cell.rect.left(), cell.rect.center().y() - kMarker / 2, kMarker, kMarker);
        if (cell.entry >= 0) {
            const QColor colour = m_entries[cell.entry].colour;
            painter->setPen(QPen(colour.darker(150), 0.8));
            painter->setBrush(colour);
            painter->drawRect(box);
        }
        painter->setPen(kInk);
        // The "more" cell has no box, so its text starts at the cell's left edge.
        const QRectF text = cell.rect.adjusted(cell.entry >= 0 ? kMarker + kMarkerGap : 0, 0, 0, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, cell.text);
    }
    painter->restore();
}

QRectF ChartLegend::entriesRect() const
{
    QRectF all;
    for (const Cell &cell : m_cells)
        all |= cell.rect;
    return all;
}

QStringList ChartLegend::shownNames() const
{
    QStringList names;
    // Names come in layout order, the "……" mark included.
    for (const Cell &cell : m_cells)
        names << cell.text;
    return names;
}

} // namespace tools
