// Speed of the bank's hot paths on a bank of realistic size (50,000 questions).
#include "bank/Backup.h"
#include "bank/Clock.h"
#include "bank/Database.h"
#include "bank/Schema.h"
#include "bank/TDM1.h"
#include "bank/tool/SynthBank.h"
#include "practice/AnswerRecorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

const QByteArray kKey = QByteArrayLiteral("bench-key");

// A program folder holding the synthetic bank, made once and reused by later runs.
QString benchAppPath()
{
    static const QString path = [] {
        QString dir = qEnvironmentVariable("EXAMDESK_BENCH_DIR");
        if (dir.isEmpty())
            dir = QDir::tempPath() + QStringLiteral("/examdesk-bench");
        dir += QLatin1Char('/');
        QDir().mkpath(dir + QStringLiteral("data"));
        QFile ini(dir + QLatin1String(bank::Schema::kSettingsFile));
        ini.open(QIODevice::WriteOnly);
        ini.write("[General]\npassword=" + kKey + "\n");
        ini.close();
        const QString bankFile = dir + QLatin1String(bank::Schema::kBankFile);
        if (!QFile::exists(bankFile))
            bank::writeSynthBank(bankFile, kKey);
        return dir;
    }();
    return path;
}

// The questions of one leaf chapter, as a practice run holds them.
void openPracticeSet(bank::TDM1 &dm)
{
    const QString leaf = bank::synthLeafCode(bank::SynthOptions(), 17);
    dm.Cn1Query_tm.setQuery(
        QStringLiteral("select %1 from tab_answ where substr(a10,1,6)=? and f1<>1 order by a13,a10,xx,a1")
            .arg(bank::Schema::questionColumns().join(QLatin1Char(','))),
        {leaf}, QStringLiteral("tab_answ"));
    dm.Cn1Query_tm.open();
}

void BM_OpenBank(benchmark::State &state)
{
    const QString app = benchAppPath();
    for (auto _ : state) {
        bank::Database db;
        db.open(app + QLatin1String(bank::Schema::kBankFile), kKey);
        benchmark::DoNotOptimize(db.isOpen());
    }
}
BENCHMARK(BM_OpenBank)->Unit(benchmark::kMillisecond);

void BM_RecordAnswer(benchmark::State &state)
{
    bank::TDM1 dm(benchAppPath());
    openPracticeSet(dm);
    dm.Cn1Table_kmmc.open();
    const int count = dm.Cn1Query_tm.recordCount();
    int i = 0;
    for (auto _ : state) {
        dm.Cn1Query_tm.setRecNo(i % count + 1);
        // Alternate the answer so that every one is a change within the run and is counted in full.
        const QString answer = dm.Cn1Query_tm.text(QStringLiteral("e2_1")) == QLatin1String("A") ? QStringLiteral("B")
                                                                                                 : QStringLiteral("A");
        benchmark::DoNotOptimize(practice::RecordQuestionAnswer(dm, dm.Cn1Query_tm, answer));
        ++i;
    }
}
BENCHMARK(BM_RecordAnswer)->Unit(benchmark::kMicrosecond);

// The same statements a recorded answer runs, over the same questions and their points, prepared once and run
// raw in one transaction: the floor that the data module's bookkeeping is measured against.
void BM_RecordAnswerFloor(benchmark::State &state)
{
    bank::TDM1 dm(benchAppPath());
    openPracticeSet(dm);
    bank::Database &db = dm.ADOCn1;
    const QString today = bank::Clock::todayText();
    db.exec(QStringLiteral("INSERT OR IGNORE INTO tab_rz (A1,A2,A3,B1,B2) VALUES (?,0,0,0,0)"), {today});
    const qint64 dayRow = db.scalar(QStringLiteral("SELECT rowid FROM tab_rz WHERE A1=?"), {today}).toLongLong();

    struct Question
    {
        qint64 rowid;
        QList<qint64> chapterRows;
        QStringList points;
    };
    std::vector<Question> questions;
    bank::Dataset &tm = dm.Cn1Query_tm;
    for (tm.first(); !tm.eof(); tm.next()) {
        Question q{tm.rowIdAt(tm.recNo() - 1), {}, {}};
        const QString leaf = tm.text(QStringLiteral("a10"));
        for (int length = int(leaf.size()); length >= 1; --length) {
            const QVariant row =
                db.scalar(QStringLiteral("SELECT rowid FROM tab_kmmc WHERE C1=?"), {leaf.left(length)});
            if (!row.isNull())
                q.chapterRows << row.toLongLong();
        }
        for (int k = 3; k <= 12 && !tm.text(QStringLiteral("k%1").arg(k)).isEmpty(); ++k)
            q.points << tm.text(QStringLiteral("k%1").arg(k));
        questions.push_back(q);
    }

    auto &day = db.cached(QStringLiteral("UPDATE tab_rz SET A2=?,A3=?,B2=? WHERE rowid=?"));
    auto &chapter = db.cached(QStringLiteral("UPDATE tab_kmmc SET D1=?,D2=? WHERE rowid=?"));
    auto &question = db.cached(QStringLiteral("UPDATE tab_answ SET e2_1=?,e2=?,e1=?,e3=?,e4=? WHERE rowid=?"));
    auto pointUpdate = [&](const QString &table, const QString &key, const QStringList &ids) {
        auto &stmt =
            db.cached(QStringLiteral("UPDATE %1 SET q2=ifnull(q2,0)+1, q1=ifnull(q1,0)+?, q4=ifnull(q4,0)+? "
                                     "WHERE %2 IN (%3)")
                          .arg(table, key, QStringList(ids.size(), QStringLiteral("?")).join(QLatin1Char(','))));
        stmt.bindAll({0, 1});
        for (int i = 0; i < ids.size(); ++i)
            stmt.bind(i + 3, ids.at(i));
        stmt.exec();
    };
    int n = 0;
    for (auto _ : state) {
        const Question &q = questions[size_t(n++) % questions.size()];
        db.execScript(QStringLiteral("BEGIN IMMEDIATE"));
        day.bindAll({n, n / 2, n / 3, dayRow}).exec();
        for (const qint64 row : q.chapterRows)
            chapter.bindAll({n, n / 2, row}).exec();
        if (!q.points.isEmpty()) {
            QStringList nodes6, nodes2;
            for (const QString &p : q.points) {
                nodes6 << p.left(6);
                nodes2 << p.left(2);
            }
            pointUpdate(QStringLiteral("tab_rule"), QStringLiteral("ftid"), q.points);
            pointUpdate(QStringLiteral("tab_fgmc"), QStringLiteral("id"), nodes6);
            pointUpdate(QStringLiteral("tab_fgmc"), QStringLiteral("id"), nodes2);
        }
        question.bindAll({QStringLiteral("A"), QStringLiteral("A"), today, n, -1, q.rowid}).exec();
        db.execScript(QStringLiteral("COMMIT"));
    }
}
BENCHMARK(BM_RecordAnswerFloor)->Unit(benchmark::kMicrosecond);

void BM_CloseStudyDay(benchmark::State &state)
{
    bank::TDM1 dm(benchAppPath());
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
    const QString bankFile = benchAppPath() + QLatin1String(bank::Schema::kBankFile);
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
    const QString bankFile = benchAppPath() + QLatin1String(bank::Schema::kBankFile);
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
    const QString bankFile = benchAppPath() + QLatin1String(bank::Schema::kBankFile);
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
