// Speed of a practice run on the 50,000-question bank: starting a run over a large chapter, recording an answer
// through the practice window, and moving to the next question with its texts loaded into the view.
#include "BenchBank.h"
#include "bank/domain/ProgramValues.h"
#include "bank/domain/Schema.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Clock.h"
#include "bank/engine/Database.h"
#include "bank/engine/Dataset.h"
#include "bank/tool/SynthBank.h"
#include "practice/PracticeSelection.h"
#include "practice/QuestionSet.h"
#include "practice/win/TFrmLxxt.h"
#include "ui/AnswerPad.h"
#include "ui/AnswerPanel.h"
#include "ui/PictureButton.h"
#include "ui/Pictures.h"
#include "ui/QuestionView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// Leaf chapters of about 5,000 questions each (ten on the 50,000 bank): the size of chapter a run may hold on a big
// bank; a small bank has ten smaller ones.
struct BenchFolder : benchbank::BenchFolder
{
    static bank::SynthOptions options()
    {
        bank::SynthOptions o = benchbank::benchOptions();
        o.leafChapters = std::max(10, o.questions / 5000);
        return o;
    }
    BenchFolder() : benchbank::BenchFolder(benchbank::masterBank(options())) {}
};

// The chapter whose question count is nearest to 5,000: what a candidate may well pick on a big bank.
QString bigChapter(bank::TDM1 &dm, qint64 *count)
{
    bank::Statement stmt(dm.ADOCn1, QStringLiteral("SELECT C1, C3 FROM tab_kmmc WHERE length(C1)=6 "
                                                   "ORDER BY abs(C3-5000) LIMIT 1"));
    stmt.step();
    *count = stmt.value(1).toLongLong();
    return stmt.value(0).toString();
}

void BM_LoadQuestionSet(benchmark::State &state)
{
    const BenchFolder folder;
    bank::TDM1 dm(folder.appPath());
    qint64 questions = 0;
    const QString chapter = bigChapter(dm, &questions);
    // A run's marks from the run before: some hundreds of questions answered.
    dm.ADOCn1.exec(QStringLiteral("UPDATE tab_answ SET e2_1='A' WHERE rowid % 97 = 0"));
    const bank::SqlText review = practice::ChapterPracticeSql(chapter, practice::PracticeMode::Review);
    for (auto _ : state) {
        state.PauseTiming();
        dm.ADOCn1.exec(QStringLiteral("UPDATE tab_answ SET e2_1='A' WHERE rowid % 97 = 0 AND e2_1=''"));
        practice::TFrmLxxt window(dm);
        state.ResumeTiming();
        benchmark::DoNotOptimize(window.LoadQuestionSet(review));
    }
    state.counters["chapter_questions"] = double(questions);
}
BENCHMARK(BM_LoadQuestionSet)->Unit(benchmark::kMillisecond);

// A window on a run over the big chapter, shown offscreen.
struct OpenRun
{
    BenchFolder folder;
    bank::TDM1 dm{folder.appPath()};
    std::unique_ptr<practice::TFrmLxxt> window;
    OpenRun()
    {
        qint64 questions = 0;
        window = std::make_unique<practice::TFrmLxxt>(dm);
        window->LoadQuestionSet(practice::ChapterPracticeSql(bigChapter(dm, &questions), practice::PracticeMode::New));
        window->show();
    }
    ~OpenRun() { window->close(); }
};

void BM_PracticeRecordAnswer(benchmark::State &state)
{
    OpenRun run;
    practice::TFrmLxxt &w = *run.window;
    ui::AnswerPad &pad = *w.view()->Notebook1;
    const int count = run.dm.Cn1Query_tm.recordCount();
    int i = 0;
    for (auto _ : state) {
        const int rec = i % count + 1;
        // Alternate the answer so that every recording is a change within the run and is counted in full.
        pad.setPage(bank::AnswerPage::Single);
        pad.prepare(4, (i / count) % 2 ? QStringLiteral("B") : QStringLiteral("A"));
        w.RecordAnswer(rec, practice::TFrmLxxt::RecordMode::rmSilent, 0, 0);
        ++i;
    }
}
BENCHMARK(BM_PracticeRecordAnswer)->Unit(benchmark::kMicrosecond);

void BM_ShowQuestion(benchmark::State &state)
{
    OpenRun run;
    practice::TFrmLxxt &w = *run.window;
    const int count = std::min(run.dm.Cn1Query_tm.recordCount(), 2000);
    int i = 1;
    for (auto _ : state) {
        const int to = i % count + 1;
        w.GoToQuestion(w.CurrentRecNo, to, 0, to);
        ++i;
    }
}
BENCHMARK(BM_ShowQuestion)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::setPictureFolder(QStringLiteral(EXAMDESK_APPDIR "/pic"));
    ui::AnswerPanel::setStepDelay(0);
    bank::pv().Screen = bank::ScreenMode::Large;
    bank::Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
