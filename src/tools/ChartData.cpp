/*
 * Reads the chapters marked for charting and their counters, then turns those rows into the title,
 * axis captions and series of one of three charts. LoadChartRows and ChartQuestionTotal reuse
 * datasets of the data module: each closes the dataset and replaces its query, so whatever that
 * dataset showed before is gone. BuildChart is pure and only needs the rows.
 */
#include "tools/ChartData.h"

#include "bank/domain/TDM1.h"

namespace tools {

QList<ChapterRow> LoadChartRows(bank::TDM1 &dm)
{
    bank::Dataset &q = dm.ADOQ_kmmc;
    q.close();
    q.setQuery(QStringLiteral("select * from tab_kmmc where C7='0'"));
    q.open();
    QList<ChapterRow> rows;
    // The field indices are looked up once, outside the loop, and each row is read by position
    // rather than by moving a cursor.
    rows.reserve(q.recordCount());
    const int c2 = q.fieldIndex(QStringLiteral("C2"));
    const int c3 = q.fieldIndex(QStringLiteral("C3"));
    const int c4 = q.fieldIndex(QStringLiteral("C4"));
    const int d1 = q.fieldIndex(QStringLiteral("D1"));
    const int d2 = q.fieldIndex(QStringLiteral("D2"));
    for (int row = 0; row < q.recordCount(); ++row)
        rows.append({q.valueAt(row, c2).toString(), q.valueAt(row, c3).toLongLong(), q.valueAt(row, c4).toLongLong(),
                     q.valueAt(row, d1).toLongLong(), q.valueAt(row, d2).toLongLong()});
    return rows;
}

qint64 ChartQuestionTotal(bank::TDM1 &dm)
{
    bank::Dataset &q = dm.Cn1Query1;
    q.close();
    q.setQuery(QStringLiteral("select sum(C3) as sumc3 from tab_kmmc where C7='0'"));
    q.open();
    // Without rows there is nothing to read. A sum over no rows is null, which converts to 0.
    const qint64 total = q.isEmpty() ? 0 : q.value(QStringLiteral("sumc3")).toLongLong();
    // Closed again because Cn1Query1 is shared with other queries.
    q.close();
    return total;
}

// The window's choice numbers differ from the enum's values: choice 0 is Distribution but
// ChartKind 1. Any number other than 0 or 2 falls back to Frequency.
ChartKind ChartKindOfChoice(int choice)
{
    switch (choice) {
    case 0:
        return ChartKind::Distribution;
    case 2:
        return ChartKind::Progress;
    default:
        return ChartKind::Frequency;
    }
}

int ChoiceOfChartKind(ChartKind kind)
{
    switch (kind) {
    case ChartKind::Distribution:
        return 0;
    case ChartKind::Progress:
        return 2;
    case ChartKind::Frequency:
        break;
    }
    // Frequency, and only Frequency, reaches here as choice 1.
    return 1;
}

quint32 ChapterColour(int i)
{
    // Chapter 0 gets 255. Each further chapter adds 80000, and the mask wraps the sum: i = 210
    // gives 16800255, which masks to 23039.
    return quint32((255 + 80000LL * i) & 0xffffff);
}

std::optional<int> ProgressPercent(qint64 done, qint64 questions)
{
    if (questions == 0)
        return std::nullopt;
    // Integer division truncates: 2 of 3 done gives 200 / 3 = 66.
    return int(done * 100 / questions);
}

ChartData BuildChart(ChartKind kind, const QList<ChapterRow> &rows)
{
    ChartData chart;
    chart.kind = kind;
    switch (kind) {
    case ChartKind::Frequency: {
        chart.title = QStringLiteral("频 度 统 计 图");
        chart.leftAxisTitle = QStringLiteral("题  次");
        chart.bottomAxisTitle = QStringLiteral("章    节");
        // Both frequency series are coloured as a whole and per point, with one colour each.
        ChartSeriesData answered{QStringLiteral("已做题次"), false, kAnsweredGreen, {}};
        ChartSeriesData wrong{QStringLiteral("做错题次"), false, kWrongRed, {}};
        answered.points.reserve(rows.size());
        wrong.points.reserve(rows.size());
        for (const ChapterRow &row : rows) {
            answered.points.append({row.name, double(row.answers), true, kAnsweredGreen});
            wrong.points.append({row.name, double(row.wrong), true, kWrongRed});
        }
        chart.series = {answered, wrong};
        break;
    }
    case ChartKind::Distribution: {
        // No axis titles are set, so the pie is drawn without axes.
        chart.title = QStringLiteral("习题分布统计图");
        ChartSeriesData pie{QStringLiteral("习题分布"), true, 0, {}};
        pie.points.reserve(rows.size());
        for (int i = 0; i < rows.size(); ++i)
            pie.points.append({rows[i].name, double(rows[i].questions), true, ChapterColour(i)});
        chart.series = {pie};
        break;
    }
    case ChartKind::Progress: {
        chart.title = QStringLiteral("进度统计图");
        chart.leftAxisTitle = QStringLiteral("进度(%)");
        chart.bottomAxisTitle = QStringLiteral("章   节");
        ChartSeriesData progress{QStringLiteral("进度"), false, ChapterColour(0), {}};
        progress.points.reserve(rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            const std::optional<int> percent = ProgressPercent(rows[i].done, rows[i].questions);
            // A chapter without questions still gets a point, so the labels stay aligned, but it
            // is marked absent with value 0 and draws no bar.
            progress.points.append({rows[i].name, double(percent.value_or(0)), percent.has_value(), ChapterColour(i)});
        }
        chart.series = {progress};
        break;
    }
    }
    return chart;
}

} // namespace tools
