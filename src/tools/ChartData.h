#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace bank {
class TDM1;
}

namespace tools {

// One chapter of the score chart: a row of the chapter table marked for it (C7 = "0").
struct ChapterRow
{
    QString name;       // C2
    qint64 questions{}; // C3
    qint64 done{};      // C4: questions answered at least once
    qint64 answers{};   // D1
    qint64 wrong{};     // D2
};

// The marked chapters in the order the bank returns them, through the data module's chart query.
QList<ChapterRow> LoadChartRows(bank::TDM1 &dm);
// The question total shown under the distribution chart: the sum of C3 over the marked chapters.
qint64 ChartQuestionTotal(bank::TDM1 &dm);

// The three charts, numbered by the page that shows them.
enum class ChartKind
{
    Frequency = 0,
    Distribution = 1,
    Progress = 2
};
// The chart-type choices in the order the window lists them: 习题分布, 频度统计, 进度统计.
ChartKind ChartKindOfChoice(int choice);
int ChoiceOfChartKind(ChartKind kind);

// Colour of chapter i (from 0) in the distribution and progress charts, in the toolkit's colour numbers
// (blue x 65536 + green x 256 + red): 255 + 80000 x i, of which only the low 24 bits are a colour.
quint32 ChapterColour(int i);
// The bar colours of the frequency chart.
inline constexpr quint32 kAnsweredGreen = 32768;
inline constexpr quint32 kWrongRed = 255;

// Per cent of a chapter's questions done, truncated; nothing for a chapter without questions.
std::optional<int> ProgressPercent(qint64 done, qint64 questions);

struct ChartPoint
{
    QString label;
    double value = 0;
    bool present = true; // false: the chapter has no bar
    quint32 colour = 0;
};

struct ChartSeriesData
{
    QString name;
    bool pie = false;
    quint32 colour = 0; // of the whole series; pies and progress bars colour each point
    QList<ChartPoint> points;
};

struct ChartData
{
    ChartKind kind = ChartKind::Frequency;
    QString title;
    QString leftAxisTitle;   // empty: no axes
    QString bottomAxisTitle; // the bottom axis is hidden: chapter names are too many and too long to set under it
    QList<ChartSeriesData> series;
};

ChartData BuildChart(ChartKind kind, const QList<ChapterRow> &rows);

} // namespace tools
