// Speed of the knowledge-point browser on a large outline: reading 5,000 outline rows and filling the grid.
#include "bank/domain/ProgramValues.h"
#include "bank/domain/Schema.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Database.h"
#include "bank/files/BankSettings.h"
#include "knowledge/win/TfrmLawsFaGui.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "BenchBank.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using benchbank::kKey;

// A program folder whose bank holds an outline of 5,000 rows on the 50,000-question bank (50 headings of 99 groups
// each), in proportion on others.
QString outlineAppPath()
{
    // These function statics are built once per process and kept until exit, so every call and
    // every benchmark run shares this one folder and bank.
    static const benchbank::BenchFolder folder;
    static const QString path = [] {
        // On 50,000 questions this gives 50 headings, each with 99 groups, so 50 × 100 = 5,000
        // rows. The lower bound of 5 gives at least 500 rows. The upper bound keeps headings
        // within 10..98, so every heading id has two digits.
        const int headings = std::clamp(benchbank::benchQuestions() / 1000, 5, 89);
        const QString app = folder.appPath();
        bank::Database db;
        // The folder was made without a bank, so the bank is created here, and its fixed tables
        // are added before the outline rows.
        db.open(app + QLatin1String(bank::kBankFile), kKey, bank::Database::OpenMode::Create);
        bank::Schema::createFixedTables(db);
        // All the inserts go into one transaction and are committed together.
        bank::Transaction tx(db);
        bank::Statement insert(db, QStringLiteral("INSERT INTO tab_fgmc (id,n,bh,q,q1,q2,q4) VALUES (?,?,?,?,?,?,?)"));
        int order = 0;
        for (int heading = 10; heading < 10 + headings; ++heading) {
            const QString h = QString::number(heading);
            insert.bindAll(
                {h, QString(QStringLiteral("第%1章 安全生产法律法规与标准").arg(heading)), ++order, 400, 120, 300, 40});
            insert.exec();
            for (int group = 1; group < 100; ++group) {
                // A group id is the heading followed by the group number padded to four digits;
                // heading 12, group 7 gives "120007".
                insert.bindAll({QString(h + QStringLiteral("%1").arg(group, 4, 10, QLatin1Char('0'))),
                                QStringLiteral("第%1节 生产经营单位的安全生产保障与从业人员的权利义务").arg(group),
                                ++order, group % 9, group % 5, group % 13, group % 3});
                insert.exec();
            }
        }
        tx.commit();
        return app;
    }();
    return path;
}

void BM_LoadOutline(benchmark::State &state)
{
    bank::TDM1 dm(outlineAppPath());
    knowledge::TfrmLawsFaGui browser(dm);
    for (auto _ : state) {
        browser.InitGrid();
        benchmark::DoNotOptimize(browser.LoadOutline());
    }
    state.counters["rows"] = dm.ADOCn1.scalar(QStringLiteral("SELECT count(*) FROM tab_fgmc")).toDouble();
}
BENCHMARK(BM_LoadOutline)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // An unset platform defaults to offscreen, so the widgets run without a display; it must be
    // set before QApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bank::pv().Screen = bank::ScreenMode::Large;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
