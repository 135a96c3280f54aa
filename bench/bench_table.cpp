// Prints the scale table from the reports of a scale run: a row per benchmark, a column per bank size (the median
// of the repetitions, in milliseconds), and the ratio of the largest bank to the 50,000-question one.
//   bench_table <folder> <size>...      the folder holds <size>-<program>.json, Google Benchmark's JSON reports
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>

namespace {

double toMs(double value, const QString &unit)
{
    if (unit == QLatin1String("ns"))
        return value / 1e6;
    if (unit == QLatin1String("us"))
        return value / 1e3;
    if (unit == QLatin1String("s"))
        return value * 1e3;
    return value;
}

QString cell(double ms)
{
    if (ms < 0)
        return QStringLiteral("-");
    if (ms < 1)
        return QString::number(ms * 1000, 'f', 0) + QStringLiteral(" us");
    if (ms < 100)
        return QString::number(ms, 'f', 2) + QStringLiteral(" ms");
    return QString::number(ms, 'f', 0) + QStringLiteral(" ms");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_table <folder> <size>...\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QStringList sizes;
    for (int i = 2; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]);

    // row name -> size -> value (ms, or the counter's own unit for the rows that are counters)
    QMap<QString, QMap<QString, double>> rows;
    QStringList order;
    auto put = [&](const QString &row, const QString &size, double value) {
        if (!rows.contains(row))
            order << row;
        rows[row][size] = value;
    };
    for (const QString &size : sizes) {
        for (const QString &file : folder.entryList({size + QStringLiteral("-*.json")}, QDir::Files, QDir::Name)) {
            QFile f(folder.filePath(file));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QJsonArray benchmarks =
                QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("benchmarks")).toArray();
            for (const QJsonValue &v : benchmarks) {
                // The median of the repetitions; a run of one repetition has none, and gives its one figure.
                const QJsonObject b = v.toObject();
                const bool median = b.value(QStringLiteral("aggregate_name")).toString() == QLatin1String("median");
                const bool single = b.value(QStringLiteral("run_type")).toString() == QLatin1String("iteration");
                if (!median && !single)
                    continue;
                QString name = b.value(QStringLiteral("run_name")).toString();
                name.remove(QRegularExpression(QStringLiteral("/(iterations:[0-9]+|manual_time)")));
                put(name, size,
                    toMs(b.value(QStringLiteral("real_time")).toDouble(),
                         b.value(QStringLiteral("time_unit")).toString()));
                if (b.contains(QStringLiteral("peak_rss_mb")))
                    put(name + QStringLiteral(" peak memory (MB)"), size,
                        b.value(QStringLiteral("peak_rss_mb")).toDouble());
            }
        }
    }
    // Recording against its floor, the bookkeeping's share.
    const QString record = QStringLiteral("BM_RecordAnswer"), floor = QStringLiteral("BM_RecordAnswerFloor");
    if (rows.contains(record) && rows.contains(floor))
        for (const QString &size : sizes)
            if (rows[floor].value(size) > 0)
                put(QStringLiteral("BM_RecordAnswer / floor (x)"), size,
                    rows[record].value(size) / rows[floor].value(size));

    const QString base = sizes.contains(QStringLiteral("50000")) ? QStringLiteral("50000") : sizes.first();
    const QString top = sizes.last();
    std::printf("%-44s", "action");
    for (const QString &size : sizes)
        std::printf("%14s", qPrintable(size));
    std::printf("%16s\n", qPrintable(QStringLiteral("%1/%2").arg(top, base)));
    for (const QString &row : order) {
        const bool plain = row.endsWith(QLatin1Char(')'));
        std::printf("%-44s", qPrintable(row));
        for (const QString &size : sizes) {
            const double value = rows[row].value(size, -1);
            std::printf("%14s", qPrintable(plain ? (value < 0 ? QStringLiteral("-") : QString::number(value, 'f', 2))
                                                 : cell(value)));
        }
        const double a = rows[row].value(base, -1), b = rows[row].value(top, -1);
        std::printf("%16s\n", a > 0 && b >= 0 ? qPrintable(QString::number(b / a, 'f', 2)) : "-");
    }
    return 0;
}
