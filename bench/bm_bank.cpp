// Speed of the bank's hot paths on a bank of realistic size (50,000 questions).
#include "BenchBank.h"
#include "bank/domain/Schema.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Clock.h"
#include "bank/engine/Database.h"
#include "bank/files/BackgroundBackup.h"
#include "bank/tool/SynthBank.h"
#include "practice/ReviewQueue.h"
#include "study/AnswerAnalysis.h"
#include "study/AnswerRecording.h"
#include "study/Readiness.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

using benchbank::BenchFolder;
using benchbank::kKey;

// A program folder holding a fresh copy of the 50,000-question synthetic bank.
struct SynthFolder : BenchFolder
{
    SynthFolder() : BenchFolder(benchbank::masterBank()) {}
};

// The questions of one leaf chapter, as a practice run holds them.
void openPracticeSet(bank::TDM1 &dm)
{
    const QString leaf = bank::synthLeafCode(benchbank::benchOptions(), 17);
    dm.Cn1Query_tm.setQuery(
        QStringLiteral("select %1 from tab_answ where substr(a10,1,6)=? and f1<>1 order by a13,a10,xx,a1")
            .arg(bank::Schema::questionColumns().join(QLatin1Char(','))),
        {leaf}, QStringLiteral("tab_answ"));
    dm.Cn1Query_tm.open();
}

void BM_OpenBank(benchmark::State &state)
{
    const SynthFolder folder;
    for (auto _ : state) {
        bank::Database db;
        db.open(folder.bankFile(), kKey);
        benchmark::DoNotOptimize(db.isOpen());
    }
}
BENCHMARK(BM_OpenBank)->Unit(benchmark::kMillisecond);

void BM_RecordAnswer(benchmark::State &state)
{
    const SynthFolder folder;
    bank::TDM1 dm(folder.appPath());
    openPracticeSet(dm);
    dm.Cn1Table_kmmc.open();
    const int count = dm.Cn1Query_tm.recordCount();
    int i = 0;
    for (auto _ : state) {
        dm.Cn1Query_tm.setRecNo(i % count + 1);
        // Alternate the answer so that every one is a change within the run and is counted in full.
        const QString answer = dm.Cn1Query_tm.text(QStringLiteral("e2_1")) == QLatin1String("A") ? QStringLiteral("B")
                                                                                                 : QStringLiteral("A");
        benchmark::DoNotOptimize(study::RecordQuestionAnswer(dm, dm.Cn1Query_tm, answer));
        ++i;
    }
}
BENCHMARK(BM_RecordAnswer)->Unit(benchmark::kMicrosecond);

// What a recorded answer must do at the least, prepared once and run raw in one transaction over the same
// questions and their points: read the question's last answer for the flags, add to the day, the chapter rows, the
// points and their outline nodes, write the question row, append the history row and move the kept memory. The floor
// that the data module's bookkeeping (the datasets kept showing the new counts) is measured against.
void BM_RecordAnswerFloor(benchmark::State &state)
{
    const SynthFolder folder;
    bank::TDM1 dm(folder.appPath());
    openPracticeSet(dm);
    bank::Database &db = dm.ADOCn1;
    const QString today = bank::Clock::todayText();
    db.exec(QStringLiteral("INSERT OR IGNORE INTO tab_rz (A1,A2,A3,B1,B2) VALUES (?,0,0,0,0)"), {today});

    struct Question
    {
        QString id;
        qint64 rowid;
        QVariantList chapters;
        QStringList points;
        QStringList nodes;
    };
    std::vector<Question> questions;
    bank::Dataset &tm = dm.Cn1Query_tm;
    for (tm.first(); !tm.eof(); tm.next()) {
        Question q{tm.text(QStringLiteral("a1")), tm.rowIdAt(tm.recNo() - 1), {}, {}, {}};
        const QString leaf = tm.text(QStringLiteral("a10"));
        for (int length = int(leaf.size()); length >= 1; --length)
            q.chapters << leaf.left(length);
        for (int k = 3; k <= 12 && !tm.text(QStringLiteral("k%1").arg(k)).isEmpty(); ++k) {
            const QString point = tm.text(QStringLiteral("k%1").arg(k));
            q.points << point;
            for (const QString &node : {point.left(6), point.left(2)})
                if (!q.nodes.contains(node))
                    q.nodes << node;
        }
        questions.push_back(q);
    }

    auto marks = [](qsizetype n) { return QStringList(n, QStringLiteral("?")).join(QLatin1Char(',')); };
    auto &last = db.cached(QStringLiteral("SELECT e1,e2 FROM tab_answ WHERE rowid=?"));
    auto &day = db.cached(QStringLiteral("UPDATE tab_rz SET A2=A2+1, A3=A3+?, B1=B1+?, B2=max(B2+?,0) WHERE A1=?"));
    auto &question = db.cached(QStringLiteral(
        "UPDATE tab_answ SET e3=ifnull(e3,0)+1, e4=CASE WHEN ifnull(e2,'')='' THEN (CASE WHEN ?1 THEN 0 ELSE -3 END) "
        "WHEN NOT ?1 THEN e4-1 WHEN e4<0 THEN e4+1 ELSE e4 END, e2_1=?2, e2=?2, e1=?3 WHERE rowid=?4"));
    auto &history =
        db.cached(QStringLiteral("INSERT INTO tab_hist (a1,t,ans,ok,secs,src,paper,elapsed) VALUES (?,?,?,?,?,?,?,?)"));
    auto &memory = db.cached(QStringLiteral("SELECT s, d, day FROM tab_recall WHERE a1=?"));
    auto &keep =
        db.cached(QStringLiteral("INSERT OR REPLACE INTO tab_recall (a1,s,d,day,first_ok) VALUES (?,?,?,?,?)"));
    auto inList = [&](const QString &sql, const QVariantList &flags, const QVariantList &ids) {
        auto &stmt = db.cached(sql.arg(marks(ids.size())));
        stmt.bindAll(flags + ids);
        stmt.exec();
    };
    int n = 0;
    for (auto _ : state) {
        const Question &q = questions[size_t(n++) % questions.size()];
        db.execScript(QStringLiteral("BEGIN IMMEDIATE"));
        last.bind(1, q.rowid);
        last.step();
        benchmark::DoNotOptimize(last.value(1));
        last.reset();
        day.bindAll({n % 2, 0, n % 2 ? 1 : -1, today}).exec();
        inList(QStringLiteral("UPDATE tab_kmmc SET C4=C4+?, D1=D1+1, D2=D2+? WHERE C1 IN (%1)"), {0, n % 2},
               q.chapters);
        if (!q.points.isEmpty()) {
            const QString points = QStringLiteral("UPDATE tab_rule SET q2=q2+1, q1=q1+?, q4=q4+? WHERE ftid IN (%1)");
            const QString nodes = QStringLiteral("UPDATE tab_fgmc SET q2=q2+1, q1=q1+?, q4=q4+? WHERE id IN (%1)");
            inList(points, {0, n % 2}, QVariantList(q.points.cbegin(), q.points.cend()));
            inList(nodes, {0, n % 2}, QVariantList(q.nodes.cbegin(), q.nodes.cend()));
        }
        question.bindAll({n % 2, n % 2 ? QStringLiteral("A") : QStringLiteral("B"), today, q.rowid}).exec();
        history
            .bindAll({q.id, bank::Clock::now().toSecsSinceEpoch(), n % 2 ? QStringLiteral("A") : QStringLiteral("B"),
                      n % 2, 12, 1, QVariant(), QVariant()})
            .exec();
        memory.bind(1, q.id);
        benchmark::DoNotOptimize(memory.step());
        memory.reset();
        keep.bindAll({q.id, 3.5, 5.0, 2461000, 1}).exec();
        db.execScript(QStringLiteral("COMMIT"));
    }
}
BENCHMARK(BM_RecordAnswerFloor)->Unit(benchmark::kMicrosecond);

// The readiness of every knowledge point (5,000 on the 50,000 bank) on the exam day, from five years of answers
// (365,000): the kept memory of each answered question, then the mean per point and outline entry. What the knowledge
// browser and the plan window read when they open.
void BM_Readiness(benchmark::State &state)
{
    const SynthFolder folder;
    bank::TDM1 dm(folder.appPath());
    study::ReadMemoryBook(dm.ADOCn1); // the synthetic bank's memory is kept on the first reading
    for (auto _ : state)
        benchmark::DoNotOptimize(study::ReadReadiness(dm.ADOCn1, bank::Clock::today()).points.size());
}
BENCHMARK(BM_Readiness)->Unit(benchmark::kMillisecond);

// The smart review of the whole bank: the kept memory read, every question weighed, the best 20 taken.
void BM_SmartReview(benchmark::State &state)
{
    const SynthFolder folder;
    bank::TDM1 dm(folder.appPath());
    study::ReadMemoryBook(dm.ADOCn1);
    for (auto _ : state)
        benchmark::DoNotOptimize(practice::SmartReviewPicks(dm.ADOCn1, bank::Clock::today(), {}).size());
}
BENCHMARK(BM_SmartReview)->Unit(benchmark::kMillisecond);

// The study log's second page: five years of answers grouped by type and chapter.
void BM_AnswerStats(benchmark::State &state)
{
    const SynthFolder folder;
    bank::TDM1 dm(folder.appPath());
    for (auto _ : state)
        benchmark::DoNotOptimize(study::ReadAnswerStats(dm.ADOCn1).byChapter.size());
}
BENCHMARK(BM_AnswerStats)->Unit(benchmark::kMillisecond);

void BM_CloseStudyDay(benchmark::State &state)
{
    const SynthFolder folder;
    bank::TDM1 dm(folder.appPath());
    dm.Cn1Table_kmmc.open();
    int n = 0;
    for (auto _ : state) {
        // Every chapter's counters move between closes, so every score is written again.
        state.PauseTiming();
        dm.ADOCn1.exec(QStringLiteral("UPDATE tab_kmmc SET D1=?, D2=1"), {2 + (++n % 5)});
        dm.Cn1Table_kmmc.requery();
        state.ResumeTiming();
        dm.CloseStudyDay(QStringLiteral("0:01:00"));
    }
    state.counters["chapters"] = dm.Cn1Table_kmmc.recordCount();
}
BENCHMARK(BM_CloseStudyDay)->Unit(benchmark::kMillisecond);

// The day's copy of the whole bank: the bank file and its log copied as they are (their pages are encrypted
// already), then the integrity check of the finished copy, which decrypts every page once. The copies go to a
// folder of their own so that runs never meet older copies.
void BM_DailyBackup(benchmark::State &state)
{
    const SynthFolder bench;
    const QString bankFile = bench.bankFile();
    QTemporaryDir folder;
    bank::BackupPolicy policy;
    policy.folder = folder.path();
    for (auto _ : state) {
        state.PauseTiming();
        for (const QString &name : QDir(folder.path()).entryList(QDir::Files))
            QFile::remove(folder.filePath(name));
        state.ResumeTiming();
        const bank::BackupResult r = bank::takeBackup(bankFile, kKey, bank::BackupKind::Daily, policy);
        if (r.status != bank::BackupResult::Status::Taken)
            state.SkipWithError(r.reason.toUtf8().constData());
    }
    state.counters["pages"] = double(QFileInfo(bankFile).size() / 1024);
}
BENCHMARK(BM_DailyBackup)->Unit(benchmark::kMillisecond);

// The same copy as the program takes it, on its worker thread, while this thread runs an event loop ticking every
// 5 ms: the longest gap between ticks (start of the copy included) is the longest the first window could be held.
void BM_DailyBackupWindowStall(benchmark::State &state)
{
    const SynthFolder bench;
    const QString bankFile = bench.bankFile();
    qint64 worst = 0;
    for (auto _ : state) {
        QTemporaryDir folder;
        bank::BackupPolicy policy;
        policy.folder = folder.path();
        bank::BackgroundBackup runner;
        QEventLoop loop;
        QObject::connect(&runner, &bank::BackgroundBackup::finished, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        qint64 last = 0;
        QTimer tick;
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            worst = std::max(worst, now - last);
            last = now;
        });
        clock.start();
        tick.start();
        runner.start(bankFile, kKey, bank::BackupKind::Daily, policy);
        loop.exec();
    }
    state.counters["worst_stall_ms"] = double(worst);
}
BENCHMARK(BM_DailyBackupWindowStall)->Unit(benchmark::kMillisecond)->Iterations(1);

// The copy taken while this thread records an answer every 5 ms on the program's own kind of connection (full sync,
// no busy timeout): the copy never makes a commit wait for a lock, so none fails; the longest commit shows what
// the copy's disk writes cost a commit's sync. Compare worst_commit_ms with idle_worst_commit_ms, the same answers
// recorded without a copy.
void BM_DailyBackupWhileRecording(benchmark::State &state)
{
    const SynthFolder bench;
    const QString bankFile = bench.bankFile();
    bank::Database db;
    db.open(bankFile, kKey);
    const QString today = bank::Clock::todayText();
    db.exec(QStringLiteral("INSERT OR IGNORE INTO tab_rz (A1,A2,A3,B1,B2) VALUES (?,0,0,0,0)"), {today});
    auto record = [&] {
        QElapsedTimer t;
        t.start();
        db.execScript(QStringLiteral("BEGIN IMMEDIATE"));
        db.cached(QStringLiteral("UPDATE tab_rz SET A2=A2+1 WHERE A1=?")).bindAll({today}).exec();
        db.execScript(QStringLiteral("COMMIT"));
        return t.nsecsElapsed() / 1e6;
    };
    auto recordFor = [&](auto *until, auto signal, double *worst, int *count) {
        QEventLoop loop;
        QObject::connect(until, signal, &loop, &QEventLoop::quit);
        QTimer tick;
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            try {
                *worst = std::max(*worst, record());
                ++*count;
            } catch (const bank::DbError &e) {
                state.SkipWithError(e.message().toUtf8().constData());
                loop.quit();
            }
        });
        tick.start();
        loop.exec();
    };
    double worst = 0, idleWorst = 0;
    int answers = 0, idleAnswers = 0;
    for (auto _ : state) {
        QTemporaryDir folder;
        bank::BackupPolicy policy;
        policy.folder = folder.path();
        bank::BackgroundBackup runner;
        bank::BackupResult result;
        QObject::connect(&runner, &bank::BackgroundBackup::finished, [&](const bank::BackupResult &r) { result = r; });
        runner.start(bankFile, kKey, bank::BackupKind::Daily, policy);
        recordFor(&runner, &bank::BackgroundBackup::finished, &worst, &answers);
        if (result.status != bank::BackupResult::Status::Taken)
            state.SkipWithError(result.reason.toUtf8().constData());
        state.PauseTiming();
        QTimer idle;
        idle.setSingleShot(true);
        idle.start(1000);
        recordFor(&idle, &QTimer::timeout, &idleWorst, &idleAnswers);
        state.ResumeTiming();
    }
    state.counters["worst_commit_ms"] = worst;
    state.counters["answers"] = answers;
    state.counters["idle_worst_commit_ms"] = idleWorst;
}
BENCHMARK(BM_DailyBackupWhileRecording)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// Making every answered question's kept memory again from five years of answers: once, when a bank's kept memory
// is missing or was made by another version of the model.
void BM_ReplayHistory(benchmark::State &state)
{
    const SynthFolder folder;
    bank::TDM1 dm(folder.appPath());
    for (auto _ : state)
        benchmark::DoNotOptimize(study::ReplayHistory(dm.ADOCn1).states.size());
}
BENCHMARK(BM_ReplayHistory)->Unit(benchmark::kMillisecond);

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
