// Speed of the study tools' loading: the study log over three years of days and the score charts over 300
// chapters, from the bank to the finished chart.
#include "bank/domain/Schema.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Database.h"
#include "bank/files/BankSettings.h"
#include "platform/shell/Application.h"
#include "tools/ChartData.h"
#include "tools/StudyLog.h"
#include "tools/win/ScoreChart.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "BenchBank.h"
#include "authoring/QuestionEditor.h"
#include "bank/tool/SynthBank.h"
#include "tools/BankUpgrade.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

using benchbank::kKey;
constexpr int kDays = 3 * 365;
// 300 chapters on the 50,000-question bank, in proportion on others.
const int kChapters = std::max(30, benchbank::benchQuestions() * 300 / 50000);

// A program folder with a bank holding only what the tools read: a log row for every day of three years and
// the chapters marked for the chart, with long Chinese names as the real bank has.
QString toolsAppPath()
{
    static const benchbank::BenchFolder folder;
    static const QString path = [] {
        const QString app = folder.appPath();
        bank::Database db;
        db.open(app + QLatin1String(bank::kBankFile), kKey, bank::Database::OpenMode::Create);
        bank::Schema::createFixedTables(db);
        bank::Transaction tx(db);
        const QDate first(2024, 1, 1);
        for (int d = 0; d < kDays; ++d) {
            const int answers = 20 + d % 80;
            db.exec(QStringLiteral("INSERT INTO tab_rz (A1,A2,A3,B1,B2,A4,D1) VALUES (?,?,?,?,?,?,?)"),
                    {first.addDays(d).toString(Qt::ISODate), answers, d % 13, answers - 5, d % 7,
                     QStringLiteral("85.00"), QStringLiteral("01:02:03")});
        }
        for (int c = 0; c < kChapters; ++c)
            db.exec(QStringLiteral("INSERT INTO tab_kmmc (C1,C2,C3,C4,D1,D2,C6,C7,bh) VALUES (?,?,?,?,?,?,'0','0',?)"),
                    {QStringLiteral("%1").arg(c + 1000, 6, 10, QLatin1Char('0')),
                     QStringLiteral("第%1章 安全生产法律法规与标准体系").arg(c + 1), 40 + c % 30, c % 40, c * 3 % 200,
                     c % 50, c});
        tx.commit();
        return app;
    }();
    return path;
}

// What the log window does when it opens: the days newest first and the totals.
void BM_LoadStudyLog(benchmark::State &state)
{
    bank::TDM1 dm(toolsAppPath());
    for (auto _ : state) {
        tools::OpenStudyLog(dm);
        const tools::LogTotals totals = tools::StudyLogTotals(dm);
        benchmark::DoNotOptimize(totals.answers);
        benchmark::DoNotOptimize(dm.Cn1Table_rz.recordCount());
        tools::CloseStudyLog(dm);
    }
    state.counters["days"] = kDays;
}
BENCHMARK(BM_LoadStudyLog)->Unit(benchmark::kMillisecond);

// One chart from the bank to a laid-out chart of the window's size; the argument is the chart's page.
void BM_BuildChart(benchmark::State &state)
{
    bank::TDM1 dm(toolsAppPath());
    const auto kind = tools::ChartKind(state.range(0));
    for (auto _ : state) {
        const QList<tools::ChapterRow> rows = tools::LoadChartRows(dm);
        tools::ScoreChart chart(tools::BuildChart(kind, rows));
        chart.setDepth(true);
        chart.setMarksShown(true);
        chart.resize(783, 559);
        benchmark::DoNotOptimize(chart.plotArea());
    }
    state.counters["chapters"] = kChapters;
}
BENCHMARK(BM_BuildChart)
    ->Arg(int(tools::ChartKind::Frequency))
    ->Arg(int(tools::ChartKind::Distribution))
    ->Arg(int(tools::ChartKind::Progress))
    ->Unit(benchmark::kMillisecond);

// An upgrade of 10,000 questions applied to the synthetic bank from the file the candidate picks: the file copied
// and checked, a backup of the bank, and the rows and counters added in one transaction. Each run starts from the
// bank as it was.
void BM_ApplyUpgrade(benchmark::State &state)
{
    constexpr int kUpgradeQuestions = 10000;
    const bank::SynthOptions options = benchbank::benchOptions();
    const QString upgrade = benchbank::masterBank(options) + QStringLiteral(".upg%1.db").arg(kUpgradeQuestions);
    if (!QFile::exists(upgrade))
        bank::writeSynthUpgrade(upgrade, options, kUpgradeQuestions, QStringLiteral("SYNTH-UPG1"));
    int applied = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<benchbank::BenchFolder>(benchbank::masterBank(options));
        auto dm = std::make_unique<bank::TDM1>(folder->appPath());
        state.ResumeTiming();
        applied += tools::ApplyUpgrade(*dm, upgrade).applied ? 1 : 0;
        state.PauseTiming();
        dm.reset();
        folder.reset();
        state.ResumeTiming();
    }
    if (applied != int(state.iterations()))
        state.SkipWithError("the upgrade was refused");
    state.counters["questions"] = kUpgradeQuestions;
}
BENCHMARK(BM_ApplyUpgrade)->Unit(benchmark::kMillisecond)->Iterations(3);

// A question saved from the editor: its texts, answer, type and three points, and the points' counts recounted.
void BM_SaveEditedQuestion(benchmark::State &state)
{
    const benchbank::BenchFolder folder(benchbank::masterBank());
    bank::TDM1 dm(folder.appPath());
    const QString id = dm.ADOCn1
                           .scalar(QStringLiteral("SELECT a1 FROM tab_answ WHERE a13=61 AND k3 IS NOT NULL "
                                                  "ORDER BY rowid LIMIT 1 OFFSET 1000"))
                           .toString();
    const std::optional<authoring::EditedQuestion> loaded = authoring::LoadQuestionForEdit(dm.ADOCn1, id);
    if (!loaded) {
        state.SkipWithError("no question to edit");
        return;
    }
    authoring::QuestionEdit edit;
    edit.id = id;
    edit.textRtf = dm.ADOCn1.scalar(QStringLiteral("SELECT a15 FROM tab_exer WHERE a1=?"), {id}).toByteArray();
    edit.explanationRtf = QByteArrayLiteral("{\\rtf1 \\u35299?\\u26512?}");
    edit.optionCount = 4;
    edit.typeName = QStringLiteral("单项选择题");
    const QStringList points = {bank::synthPointId(benchbank::benchOptions(), 1),
                                bank::synthPointId(benchbank::benchOptions(), 2),
                                bank::synthPointId(benchbank::benchOptions(), 3)};
    int i = 0;
    for (auto _ : state) {
        edit.answer = QString(QChar(u'A' + i % 4));
        edit.points = i % 2 ? points : points.mid(0, 2); // a point taken off and put back: its count moves
        if (!authoring::SaveEditedQuestion(dm.ADOCn1, edit).saved) {
            state.SkipWithError("the edit was refused");
            break;
        }
        ++i;
    }
}
BENCHMARK(BM_SaveEditedQuestion)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    shell::Application::setUpChinese(app); // the fonts the program draws with
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
