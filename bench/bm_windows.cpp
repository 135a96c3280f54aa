// The windows as the candidate waits for them: from the menu command to the window on the screen with its data
// (offscreen, its events processed), on the program started over a copy of the synthetic bank.
#include "BenchBank.h"
#include "app/Program.h"
#include "app/TFrmStart.h"
#include "bank/files/DataFolder.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Clock.h"
#include "bank/engine/Database.h"
#include "bank/engine/Dataset.h"
#include "bank/files/QuickCheck.h"
#include "platform/shell/Application.h"
#include "platform/shell/Dialogs.h"
#include "practice/win/TFrmkmmc.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The program folder and the program started on it, shared by every window's benchmark.
struct Session
{
    benchbank::BenchFolder folder{benchbank::masterBank()};
    std::unique_ptr<app::Program> program;

    Session()
    {
        // A day whose weekly quick check of the bank is done: a check due would read the whole bank in the
        // background while the windows open, which is the start's cost, not theirs.
        {
            bank::Database db;
            db.open(folder.bankFile(), benchbank::kKey);
            bank::recordSoundCheck(db, bank::Clock::today());
        }
        const QString built = QStringLiteral(EXAMDESK_APPDIR "/");
        for (const char *name : {"pic", "htm", "sound"})
            QFile::link(built + QLatin1String(name), folder.appPath() + QLatin1String(name));
        program = app::StartProgram(bank::Folders::portable(folder.appPath()));
        if (!program)
            qFatal("the program did not start on the benchmark bank");
        program->start->show();
        QCoreApplication::processEvents();
    }
    // Made on first use; let go of before the application object goes.
    static std::unique_ptr<Session> &instance()
    {
        static std::unique_ptr<Session> s;
        return s;
    }
    static Session &get()
    {
        if (!instance())
            instance() = std::make_unique<Session>();
        return *instance();
    }
};

// Shows the window handed to Dialogs::exec, processes its events, and reads the clock.
shell::Dialogs::Responder stopOnShow(const QElapsedTimer &clock, qint64 &ns)
{
    return [&clock, &ns](QDialog &window) {
        window.show();
        QCoreApplication::processEvents();
        ns = clock.nsecsElapsed();
        window.hide();
        return int(QDialog::Rejected);
    };
}

void openByCommand(benchmark::State &state, const QString &command)
{
    Session &s = Session::get();
    for (auto _ : state) {
        qint64 ns = -1;
        QElapsedTimer clock;
        shell::Dialogs::queue(stopOnShow(clock, ns));
        clock.start();
        s.program->start->ShockwaveFlash1FSCommand(command);
        shell::Dialogs::clearQueue();
        if (ns < 0) {
            state.SkipWithError("the window did not open");
            break;
        }
        state.SetIterationTime(double(ns) / 1e9);
    }
}

// From 练习新题 in the chapter browser, on the leaf chapter with the most questions, to the practice window shown.
void openPractice(benchmark::State &state)
{
    Session &s = Session::get();
    for (auto _ : state) {
        qint64 ns = -1;
        QElapsedTimer clock;
        shell::Dialogs::queue([&](QDialog &dialog) {
            auto &browser = static_cast<practice::TFrmkmmc &>(dialog);
            // The browser reads its chapters as it is shown.
            browser.show();
            QCoreApplication::processEvents();
            bank::Dataset &chapters = s.program->dm->Cn1Table_kmmc;
            int best = 0;
            qint64 most = -1;
            for (int row = 0; row < chapters.recordCount(); ++row) {
                const QString code = chapters.valueAt(row, chapters.fieldIndex(QStringLiteral("C1"))).toString();
                const qint64 count = chapters.valueAt(row, chapters.fieldIndex(QStringLiteral("C3"))).toLongLong();
                if (code.size() == 6 && count > most) {
                    most = count;
                    best = row;
                }
            }
            browser.DBGrid1->selectRow(best);
            shell::Dialogs::queue(stopOnShow(clock, ns));
            clock.start();
            browser.SpeedButton1->click();
            browser.hide();
            return int(QDialog::Rejected);
        });
        s.program->start->ShockwaveFlash1FSCommand(QStringLiteral("lx"));
        shell::Dialogs::clearQueue();
        if (ns < 0) {
            state.SkipWithError("the practice window did not open");
            break;
        }
        state.SetIterationTime(double(ns) / 1e9);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    shell::Application app(argc, argv);
    shell::Application::setUpChinese(app);
    const struct
    {
        const char *name;
        const char *command;
    } windows[] = {{"browser", "lx"},        {"exam", "mnks"}, {"history", "cj"},
                   {"knowledge", "zsd"},     {"plan", "szjh"}, {"settings", "sztime"},
                   {"examSettings", "szks"}, {"log", "rz"},    {"chart", "tj"}};
    for (const auto &w : windows)
        benchmark::RegisterBenchmark((QStringLiteral("BM_OpenWindow/") + QLatin1String(w.name)).toUtf8().constData(),
                                     openByCommand, QString::fromLatin1(w.command))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_OpenWindow/practice", openPractice)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Session::instance().reset();
    return 0;
}
