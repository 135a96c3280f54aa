// The program's start as the candidate waits for it: from launching the program to its menu on the screen with
// nothing left to do, and the peak resident memory on the way, on a fresh copy of the bank each time.
#include "BenchBank.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// A program folder of its own: a copy of the program (it finds its folder from its own path), its pictures, pages
// and melodies, and the bank.
struct ProgramFolder : benchbank::BenchFolder
{
    ProgramFolder() : benchbank::BenchFolder(benchbank::masterBank())
    {
        const QString built = QStringLiteral(EXAMDESK_APPDIR "/");
        if (!QFile::copy(built + QStringLiteral("examdesk"), program()))
            qFatal("cannot copy the program");
        for (const char *folder : {"pic", "htm", "sound"})
            QFile::link(built + QLatin1String(folder), appPath() + QLatin1String(folder));
    }
    QString program() const { return appPath() + QStringLiteral("examdesk"); }
};

void BM_StartToMenu(benchmark::State &state)
{
    const ProgramFolder folder;
    const QString master = benchbank::masterBank();
    const QRegularExpression report(QStringLiteral("ready_ms=([0-9.]+) peak_rss_kb=([0-9]+)"));
    double peakMb = 0;
    for (auto _ : state) {
        // Every start on the bank as it was: what the last start wrote into the bank and its journal is gone. The
        // time is the program's own report, so the copy does not count.
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(folder.bankFile() + QLatin1String(suffix));
        if (!QFile::copy(master, folder.bankFile()))
            qFatal("cannot restore the bank");
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("EXAMDESK_REPORT_READY"),
                   QString::number(QDateTime::currentMSecsSinceEpoch() * 1000000));
        program.setProcessEnvironment(env);
        program.start(folder.program(), {});
        if (!program.waitForFinished(120000)) {
            state.SkipWithError("the program did not reach its menu");
            program.kill();
            break;
        }
        const QRegularExpressionMatch m = report.match(QString::fromUtf8(program.readAllStandardOutput()));
        if (!m.hasMatch()) {
            state.SkipWithError("the program did not report its start");
            break;
        }
        state.SetIterationTime(m.captured(1).toDouble() / 1000.0);
        peakMb = std::max(peakMb, m.captured(2).toDouble() / 1024.0);
    }
    state.counters["peak_rss_mb"] = peakMb;
    state.counters["questions"] = benchbank::benchQuestions();
}
BENCHMARK(BM_StartToMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
