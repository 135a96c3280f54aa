/*
 * Starts the whole program against a small test bank in a temporary program folder and checks the
 * main menu window. It covers screen modes, start-up failures, menu commands and the window or
 * page each reaches, quitting against the day's study plan, banks that cannot be opened, menu-file
 * parsing and the status line under the menu. The clock, screen, desktop recorder, pv() and the
 * dialog queue are process-wide, so init sets them before every test and cleanup undoes them.
 * Modal windows never wait for a person: each test queues a handler or a result on shell::Dialogs
 * before the call that opens one.
 */
#include "app/MenuFile.h"
#include "app/MenuSurface.h"
#include "app/Program.h"
#include "app/Startup.h"
#include "app/TFrmStart.h"
#include "bank/domain/ProgramValues.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Clock.h"
#include "bank/engine/Database.h"
#include "bank/files/DataFolder.h"
#include "common/TestBank.h"
#include "platform/shell/Application.h"
#include "platform/shell/Desktop.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/Log.h"
#include "practice/win/TFrmkmmc.h"
#include "tools/win/TFrmConfig.h"
#include "ui/ProgramWindow.h"
#include "ui/WindowOpeners.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace app;
using bank::pv;

namespace {

// A program folder with the test bank and the shipped menu file.
struct Folder
{
    // Owns the temporary program folder with the test bank; StartProgram and RunProgram are
    // pointed at its appPath.
    TestBank bank;
    // withMenu false leaves out main.menu, which makes the start-up failure of the "no menu file"
    // row.
    Folder(bool withMenu = true)
    {
        // The pic folder is always made, so a missing menu file is the only thing that differs.
        QDir(bank.appPath()).mkpath(QStringLiteral("pic"));
        if (withMenu)
            QFile::copy(QStringLiteral(EXAMDESK_SOURCE_DIR "/data/main.menu"),
                        bank.appPath() + QStringLiteral("pic/main.menu"));
    }
};

// Commands that open a modal window, which the tests close at once.
bool opensWindow(const QString &command)
{
    // The small bank of the tests cannot make a paper: a mock exam shows why, in the message dialog.
    static const QStringList windows = {"lx",   "lx2",   "lx3",   "lx4",   "lx5",    "zsd",  "ksdg",
                                        "szjh", "rz",    "tj",    "music", "sztime", "szks", "cj",
                                        "mnks", "mnks2", "mnks3", "mnks4", "mnks5",  "sj"};
    // Exact, case-sensitive match. Tests queue an answer only for these commands, so the list must
    // match the commands that really open a modal window.
    return windows.contains(command);
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Every date the tests expect, in status lines and log rows, follows from this fixed
        // clock.
        bank::Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(21, 0)));
        shell::Desktop::setScreen(QSize(1024, 768));
        // The desktop only records which pages would be opened; commandsReachTheirOwnEffects reads
        // them back through opened().
        shell::Desktop::setRecordOnly(true);
        shell::Desktop::clearOpened();
        // Assigning default values resets the shared program values, which a previous test may
        // have changed.
        pv() = bank::ProgramValues();
    }

    void cleanup()
    {
        shell::Log::uninstall();
        bank::Clock::setFixed(QDateTime());
        shell::Desktop::setScreen(QSize());
        shell::Dialogs::clearQueue();
        shell::Dialogs::clearLog();
        shell::Dialogs::clearEnding(); // the test folder has no pictures: a mock exam ends the program
    }

    // The rows show that both sides decide between the compact ("800") and full ("1024") modes,
    // and that the panel counts. Example: 1280 by 720 with a 30-pixel panel leaves 690 pixels of
    // height, below 768, so it is compact; 1024 by 600 is compact because of its height alone.
    void screenModes_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("panel");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QSize>("size");
        QTest::newRow("800x600") << QSize(800, 600) << 0 << "800" << QSize(800, 600);
        QTest::newRow("1024x600: the height decides") << QSize(1024, 600) << 0 << "800" << QSize(800, 600);
        QTest::newRow("1024x768 with a panel") << QSize(1024, 768) << 30 << "1024" << QSize(1024, 768);
        QTest::newRow("1280x720 with a panel: the exam would not fit")
            << QSize(1280, 720) << 30 << "800" << QSize(800, 600);
        QTest::newRow("1280x1024") << QSize(1280, 1024) << 0 << "1024" << QSize(1024, 768);
    }

    void screenModes()
    {
        QFETCH(QSize, screen);
        QFETCH(int, panel);
        QFETCH(QString, mode);
        QFETCH(QSize, size);
        Folder folder;
        // The arguments are screen size, 96 dots per inch and panel height.
        shell::Desktop::setScreen(screen, 96, panel);
        auto program = StartProgram(bank::Folders::portable(folder.bank.appPath()));
        QVERIFY(program);
        // The compact screen mode in pv() must be chosen exactly in the "800" rows.
        QCOMPARE(pv().Screen == bank::ScreenMode::Compact, mode == QLatin1String("800"));
        QCOMPARE(program->start->size(), size);
        // The windows stand in the middle of the part the panels leave free.
        ui::ProgramWindow window(QStringLiteral("probe"), QStringLiteral("probe"), QSize(944, 623), QSize(780, 490));
        window.show();
        const QRect area = shell::Desktop::availableGeometry();
        QVERIFY(area.contains(window.frameGeometry()));
        // The frame's centre may sit up to 2 pixels (Manhattan distance) from the free area's
        // centre, which allows for halving odd sizes.
        QVERIFY((window.frameGeometry().center() - area.center()).manhattanLength() <= 2);
    }

    // Each damage must stop StartProgram with exactly one message, answered by the queued OK.
    void startUpFailures_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("no menu file") << "menu"
                                      << "提示|请安装Flash6插件文件！";
        QTest::newRow("no bank") << "bank"
                                 << "错误|无法连接数据库！\n找不到题库文件。";
        QTest::newRow("large fonts") << "dpi"
                                     << "提示|推荐您在小字体下使用本软件，请在设置后重新运行！";
    }

    void startUpFailures()
    {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        Folder folder(damage != QLatin1String("menu"));
        if (damage == QLatin1String("bank"))
            QFile::remove(folder.bank.bankPath());
        if (damage == QLatin1String("dpi"))
            shell::Desktop::setScreen(QSize(1024, 768), 120);
        shell::Dialogs::queueButton(QMessageBox::Ok);
        QVERIFY(!StartProgram(bank::Folders::portable(folder.bank.appPath())));
        QCOMPARE(shell::Dialogs::log(), QStringList{message});
    }

    // Showing the start window must load subject 1, the answer type codes and their ticks from the
    // bank, turn music on, and cover the whole screen.
    void showingLoadsAnswerTimesAndFillsTheScreen()
    {
        Folder folder;
        auto program = StartProgram(bank::Folders::portable(folder.bank.appPath()));
        program->start->show();
        QCOMPARE(pv().SubjectNo, 1);
        QCOMPARE(pv().AnswerTypeCodes, (QList<int>{61, 65, 66}));
        QCOMPARE(pv().AnswerTicks, (QList<int>{600, 900, 1200}));
        QVERIFY(pv().MusicOn);
        QCOMPARE(program->start->geometry(), program->start->screen()->geometry());
    }

    // Each command of the table reaches its own effect and no other: the subject of the chapter practice or of
    // the exam, the settings page, the page opened. Commands whose windows are not built yet have none to check.
    void commandsReachTheirOwnEffects_data()
    {
        // effect joins, with semicolons, the exam subject if one was set, then the pages opened,
        // then the window shown.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("effect");
        for (int subject = 1; subject <= 5; ++subject) {
            // Subject 1 has no suffix. Example: subject 3 gives "lx3" with the effect "window
            // Frmkmmc 03", and "mnks3" with "exam 3;window FrmDlg".
            const QString suffix = subject == 1 ? QString() : QString::number(subject);
            QTest::addRow("lx%d", subject) << "lx" + suffix << QStringLiteral("window Frmkmmc 0%1").arg(subject);
            QTest::addRow("mnks%d", subject) << "mnks" + suffix << QStringLiteral("exam %1;window FrmDlg").arg(subject);
        }
        QTest::newRow("music") << "music"
                               << "window FrmConfig music";
        QTest::newRow("sztime") << "sztime"
                                << "window FrmConfig answer times";
        QTest::newRow("zsd") << "zsd"
                             << "window frmLawsFaGui";
        QTest::newRow("ksdg") << "ksdg"
                              << "window frmLawsFaGui";
        QTest::newRow("szjh") << "szjh"
                              << "window Frmplan";
        QTest::newRow("rz") << "rz"
                            << "window FrmRz";
        QTest::newRow("tj") << "tj"
                            << "window frmchart";
        QTest::newRow("szks") << "szks"
                              << "window FrmEset";
        QTest::newRow("cj") << "cj"
                            << "window FrmCheck";
        QTest::newRow("sj") << "sj"
                            << "window frmstxz";
        QTest::newRow("fg") << "fg"
                            << "open htm/regdigest.htm";
        QTest::newRow("lxfs") << "lxfs" << QStringLiteral("open htm/发行站及专业书店联系方式.htm");
        QTest::newRow("help") << "help"
                              << "open htm/help.htm";
        // Names are compared exactly; anything else is ignored.
        for (const char *ignored : {"Quit", "LX", "", "mnks6", "about ", "lx1"})
            QTest::newRow(qPrintable(QStringLiteral("ignores '%1'").arg(QLatin1String(ignored)))) << ignored << "";
    }

    void commandsReachTheirOwnEffects()
    {
        QFETCH(QString, command);
        QFETCH(QString, effect);
        Folder folder;
        auto program = StartProgram(bank::Folders::portable(folder.bank.appPath()));
        TFrmStart &start = *program->start;
        // -1 marks "no exam"; any other value afterwards means the command started an exam.
        pv().SubjectNo = -1;
        QSignalSpy handled(&start, &TFrmStart::commandHandled);
        QString window;
        if (opensWindow(command))
            shell::Dialogs::queue([&](QDialog &opened) {
                window = opened.objectName();
                if (const auto *browser = qobject_cast<practice::TFrmkmmc *>(&opened))
                    window += QLatin1Char(' ') + browser->LastChapterCode;
                if (const auto *settings = qobject_cast<tools::TFrmConfig *>(&opened))
                    window += settings->layout() == ui::SettingsLayout::Music ? QStringLiteral(" music")
                                                                              : QStringLiteral(" answer times");
                return 0;
            });
        start.ShockwaveFlash1FSCommand(command, QStringLiteral("ignored"));
        // The busy cursor the command sets must be restored even when a modal window was shown in
        // between.
        QCOMPARE(QApplication::overrideCursor(), nullptr); // the hourglass is gone again

        QStringList effects;
        if (pv().SubjectNo != -1)
            effects << QStringLiteral("exam %1").arg(pv().SubjectNo);
        for (const QString &page : shell::Desktop::opened())
            effects << QStringLiteral("open ") + page.mid(folder.bank.appPath().size());
        if (!window.isEmpty())
            effects << QStringLiteral("window ") + window;
        QCOMPARE(effects.join(QLatin1Char(';')), effect);
        // A known command emits commandHandled once. The ignored names, such as "LX", "lx1" and
        // "about " with a trailing space, emit nothing.
        QCOMPARE(handled.size(), effect.isEmpty() ? 0 : 1);
    }

    // The about command shows the about window, whose close button consumes the queued click, and
    // it counts as one handled command.
    void aboutOpensTheAboutWindow()
    {
        Folder folder;
        auto program = StartProgram(bank::Folders::portable(folder.bank.appPath()));
        QSignalSpy handled(program->start.get(), &TFrmStart::commandHandled);
        shell::Dialogs::queueClick(QStringLiteral("epEfTrBtn1")); // the about window's close button
        program->start->ShockwaveFlash1FSCommand(QStringLiteral("about"));
        QVERIFY(!shell::Dialogs::hasQueued());
        QCOMPARE(handled.size(), 1);
    }

    // The settings opener exists only while a program is alive. The window it opens must be
    // parented to the given owner and use the requested layout; only then does the handler return
    // 0.
    void settingsButtonsOpenTheSettingsWindow()
    {
        Folder folder;
        auto program = StartProgram(bank::Folders::portable(folder.bank.appPath()));
        QVERIFY(ui::openers().settings);
        QWidget owner;
        QString opened;
        shell::Dialogs::queue([&](QDialog &window) {
            opened = window.objectName();
            const auto *settings = qobject_cast<tools::TFrmConfig *>(&window);
            return window.parent() == &owner && settings && settings->layout() == ui::SettingsLayout::AnswerTimes ? 0
                                                                                                                  : -1;
        });
        ui::openers().settings(&owner, ui::SettingsLayout::AnswerTimes);
        QCOMPARE(opened, QStringLiteral("FrmConfig"));
        // Destroying the program must clear the opener again.
        program.reset();
        QVERIFY(!ui::openers().settings);
    }

    // Every menu-file command except quit and about must have an entry button. Clicking it must
    // raise commandHandled with that command as the first argument.
    void menuEntriesRaiseTheirCommands()
    {
        Folder folder;
        auto program = StartProgram(bank::Folders::portable(folder.bank.appPath()));
        program->start->show();
        QSignalSpy handled(program->start.get(), &TFrmStart::commandHandled);
        const MenuFile menu = loadMenuFile(folder.bank.appPath() + QStringLiteral("pic/main.menu"));
        for (const QString &command : menu.commands()) {
            if (command == QLatin1String("quit") || command == QLatin1String("about"))
                continue;
            QPushButton *button = program->start->ShockwaveFlash1->entryButton(command);
            QVERIFY2(button, qPrintable(command));
            if (opensWindow(command))
                shell::Dialogs::queueResult(0);
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(handled.last().at(0).toString(), command);
        }
        // Every command of the table has an entry (ksdg is another name of zsd).
        for (const char *name : {"zsd", "lx", "lx5", "mnks", "mnks5", "cj", "tj", "rz", "szjh", "szks", "sztime",
                                 "music", "sj", "fg", "lxfs", "help", "about", "quit"})
            QVERIFY2(menu.commands().contains(QLatin1String(name)), name);
        // The keyboard reaches the entries too.
        QPushButton *first = program->start->ShockwaveFlash1->entryButton(QStringLiteral("lx"));
        first->setFocus();
        // Down moves focus from the lx entry to the next one, and Space presses whichever widget
        // holds the focus, which must be lx2.
        QTest::keyClick(first, Qt::Key_Down);
        shell::Dialogs::queueResult(0);
        QTest::keyClick(program->start->focusWidget(), Qt::Key_Space);
        QCOMPARE(handled.last().at(0).toString(), QStringLiteral("lx2"));
    }

    // planned goes into both PlanAmount and PlanTime. The rows show mark 0 comparing the answer
    // count and mark 1 the study time. Example: "3,00:30:59" under mark 1 with plan 30 counts as
    // 30 minutes and completes the plan. Reply 0 means no question is expected at all.
    void quitComparesTheDayWithThePlan_data()
    {
        QTest::addColumn<int>("planMark");
        QTest::addColumn<int>("planned");
        QTest::addColumn<QString>("answers"); // "A2,D1" of today's log row, empty for no row
        QTest::addColumn<int>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("closes");
        QTest::newRow("no answers, plan 0")
            << 0 << 0 << "" << int(QMessageBox::Ok) << "提示|恭喜完成今日学习计划！" << true;
        QTest::newRow("no answers, plan 50, OK")
            << 0 << 50 << "" << int(QMessageBox::Ok) << "提示|还未完成今日学习计划，要退出吗？" << true;
        QTest::newRow("cancel keeps the program")
            << 0 << 50 << "20,00:10:00" << int(QMessageBox::Cancel) << "提示|还未完成今日学习计划，要退出吗？" << false;
        QTest::newRow("answers exceed") << 0 << 10 << "12,00:10:00" << int(QMessageBox::Ok)
                                        << "提示|超额完成学习计划，要注意休息呦！" << true;
        QTest::newRow("00:30:59 is 30 minutes")
            << 1 << 30 << "3,00:30:59" << int(QMessageBox::Ok) << "提示|恭喜完成今日学习计划！" << true;
        QTest::newRow("unknown plan kind closes without asking") << 7 << 30 << "" << 0 << "" << true;
    }

    void quitComparesTheDayWithThePlan()
    {
        QFETCH(int, planMark);
        QFETCH(int, planned);
        QFETCH(QString, answers);
        QFETCH(int, reply);
        QFETCH(QString, message);
        QFETCH(bool, closes);
        Folder folder;
        {
            // The direct connection goes out of scope at the end of this block, before the program
            // opens the bank.
            auto db = folder.bank.openDirect();
            db->exec(QStringLiteral("UPDATE tab_plan SET PlanMark=?, PlanAmount=?, PlanTime=?"),
                     {planMark, planned, planned});
            if (!answers.isEmpty())
                db->exec(QStringLiteral("INSERT INTO tab_rz (A1,A2,A3,B1,B2,D1) VALUES ('2026-12-13',?,0,1,0,?)"),
                         {answers.section(',', 0, 0).toInt(), answers.section(',', 1)});
        }
        // Closing the window (Alt+F4, the window manager) goes the same way as the command.
        for (const bool byCommand : {true, false}) {
            auto program = StartProgram(bank::Folders::portable(folder.bank.appPath()));
            program->start->show();
            shell::Dialogs::clearLog();
            // A zero reply queues nothing, for the row where no message may appear.
            if (reply)
                shell::Dialogs::queueButton(QMessageBox::StandardButton(reply));
            if (byCommand)
                program->start->ShockwaveFlash1FSCommand(QStringLiteral("quit"));
            else
                program->start->close();
            QCOMPARE(shell::Dialogs::log(), message.isEmpty() ? QStringList() : QStringList{message});
            QCOMPARE(!program->start->isVisible(), closes);
            // The bank connection must close exactly when the window does; Cancel keeps both open.
            QCOMPARE(!program->dm->ADOCn1.isOpen(), closes);
        }
    }

    // Each damage gives its own line under the connect message in the dialog and its own phrase in
    // the log; the engine code in brackets appears only where the engine reported one.
    void aBankThatCannotBeOpenedSaysWhyAndEndsTheProgram_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("cause"); // the line under "无法连接数据库！"
        QTest::addColumn<QString>("logged");
        QTest::newRow("no bank file") << "missing"
                                      << "找不到题库文件。"
                                      << "(missing bank file)";
        QTest::newRow("empty bank file") << "empty"
                                         << "题库文件是空的。"
                                         << "(empty bank file)";
        QTest::newRow("wrong key") << "key"
                                   << "题库的密码不对，或文件已损坏。"
                                   << "(wrong key or destroyed header): [26]";
        QTest::newRow("no key setting") << "setting"
                                        << "题库的设置文件 data/bank.ini 不见了，或其中没有密码。"
                                        << "(missing key setting)";
        QTest::newRow("damaged pages") << "pages"
                                       << "题库文件已损坏。"
                                       << "(damaged bank): [11]";
        QTest::newRow("a folder in the bank file's place")
            << "folder"
            << "应放题库文件的地方（<bank>）是一个文件夹，不是题库文件。请移走这个文件夹，再把题库文件放回原处。"
            << "(a folder in the bank file's place)";
    }

    void aBankThatCannotBeOpenedSaysWhyAndEndsTheProgram()
    {
        QFETCH(QString, damage);
        QFETCH(QString, cause);
        QFETCH(QString, logged);
        QTemporaryDir logDir;
        shell::Log::install(logDir.path());
        Folder folder;
        const QString bankFile = folder.bank.bankPath();
        const QString ini = folder.bank.appPath() + QStringLiteral("data/bank.ini");
        if (damage == QLatin1String("missing"))
            QFile::remove(bankFile);
        if (damage == QLatin1String("folder")) {
            QFile::remove(bankFile);
            QVERIFY(QDir().mkpath(bankFile));
            // The dialog names the folder with native separators, so the expected text is built
            // the same way.
            cause.replace(QStringLiteral("<bank>"), QDir::toNativeSeparators(bankFile));
        }
        if (damage == QLatin1String("empty"))
            QFile::resize(bankFile, 0);
        if (damage == QLatin1String("setting"))
            QFile::remove(ini);
        if (damage == QLatin1String("key")) {
            QFile file(ini);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[General]\npassword=not-the-key-42\n");
        }
        if (damage == QLatin1String("pages")) {
            QFile file(bankFile);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Overwrites 16 bytes at offset 100 of each 1024-byte block after the first, leaving
            // the first block as it was. This row expects the damaged-bank failure, not the
            // wrong-key one.
            for (qint64 at = 1024; at < file.size(); at += 1024) {
                file.seek(at + 100);
                file.write(QByteArray(16, '\x5a'));
            }
        }
        shell::Dialogs::queueButton(QMessageBox::Ok);
        // RunProgram must return 1 after showing the single connect message.
        QCOMPARE(RunProgram(folder.bank.appPath()), 1);
        QCOMPARE(shell::Dialogs::log(), QStringList{QStringLiteral("错误|无法连接数据库！\n") + cause});

        QFile log(shell::Log::filePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY2(text.contains(QStringLiteral("The bank cannot be opened ") + logged), qPrintable(text));
        // Neither the real bank key nor the password written into bank.ini may reach the log.
        QVERIFY(!text.contains(QString::fromLatin1(TestBank::key())));
        QVERIFY(!text.contains(QStringLiteral("not-the-key-42")));
    }

    // What makes reading the plan or today's log fail, and the first line of the one message quitting shows.
    void brokenPlans_data()
    {
        // Each script makes reading the plan or today's log row fail in a different way; message
        // is the first line of the box that quitting shows.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        QTest::newRow("today's study time is not a time")
            << "INSERT INTO tab_rz (A1,A2,A3,B1,B2,D1) VALUES ('2026-12-13',5,0,1,0,'0:ab:00')"
            << "题库中的数据与本软件不符，无法完成操作！";
        QTest::newRow("a plan table without its columns")
            << "DROP TABLE tab_plan; CREATE TABLE tab_plan (x); INSERT INTO tab_plan VALUES (1)"
            << "发生错误！";
        QTest::newRow("no plan table") << "DROP TABLE tab_plan"
                                       << "操作题库时发生错误！";
    }

    // Runs on the same rows as brokenPlans_data.
    void quitWhenThePlanCannotBeRead_data() { brokenPlans_data(); }

    // Quitting always ends the program, by the command and by closing the window; what failed is shown once.
    void quitWhenThePlanCannotBeRead()
    {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        // Each pass uses a fresh folder because the script changes the bank, and a DROP TABLE
        // script could not run twice on the same one.
        for (const bool byCommand : {true, false}) {
            Folder folder;
            folder.bank.openDirect()->execScript(sql);
            auto program = StartProgram(bank::Folders::portable(folder.bank.appPath()));
            program->start->show();
            shell::Dialogs::clearLog();
            shell::Dialogs::queueResult(3);
            if (byCommand)
                program->start->ShockwaveFlash1FSCommand(QStringLiteral("quit"));
            else
                program->start->close();
            // After the failure's own text comes a fixed line saying the program will end, and it
            // does end.
            QCOMPARE(shell::Dialogs::log(), QStringList{QStringLiteral("错误|") + message +
                                                        QStringLiteral("\n无法核对今日学习计划，程序将退出。")});
            QVERIFY(!program->start->isVisible());
            QVERIFY(!program->dm->ADOCn1.isOpen());
        }
    }

    void theStatusLineSurvivesABrokenPlan_data() { brokenPlans_data(); }

    // With a broken plan, commands must still run without a message box, and the status line shows
    // only today's date. The failure is written to the log once, however many times the line is
    // built.
    void theStatusLineSurvivesABrokenPlan()
    {
        QFETCH(QString, sql);
        QTemporaryDir logDir;
        shell::Log::install(logDir.path());
        Folder folder;
        folder.bank.openDirect()->execScript(sql);
        auto program = StartProgram(bank::Folders::portable(folder.bank.appPath()));
        program->start->show();
        for (const char *command : {"lx", "rz", "music"}) {
            if (opensWindow(QLatin1String(command)))
                shell::Dialogs::queueResult(0);
            program->start->ShockwaveFlash1FSCommand(QLatin1String(command));
        }
        QVERIFY(shell::Dialogs::log().isEmpty());
        auto *status = program->start->findChild<QLabel *>(QStringLiteral("menuStatus"));
        QCOMPARE(status->text(), QStringLiteral("今天是 2026年12月13日"));
        QFile log(shell::Log::filePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(log.readAll()).count(QStringLiteral("The line under the menu")), 1);
    }

    // Answers given while the menu was covered show as soon as it is active again.
    void theStatusLineFollowsTheDayWhenTheMenuIsBack()
    {
        Folder folder;
        auto program = StartProgram(bank::Folders::portable(folder.bank.appPath()));
        program->start->show();
        QApplication::setActiveWindow(program->start.get());
        auto *status = program->start->findChild<QLabel *>(QStringLiteral("menuStatus"));
        QVERIFY(status->text().endsWith(QStringLiteral("今日已做 0 道题")));
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        // Two answers are recorded while another window is active. The line must not change until
        // the menu window is active again.
        program->dm->RecordDayAnswer(1, 0, 0);
        program->dm->RecordDayAnswer(1, 0, 0);
        QVERIFY(status->text().endsWith(QStringLiteral("今日已做 0 道题")));
        QApplication::setActiveWindow(program->start.get());
        QVERIFY2(status->text().endsWith(QStringLiteral("今日已做 2 道题")), qPrintable(status->text()));
    }

    // While the plan table cannot be read, text gives the date-only line. Repeated failures log
    // once, and a successful read resets this. Example: fail, fail, succeed, fail gives 2 log
    // entries.
    void theStatusLineReadsAgainOnceThePlanIsBack()
    {
        QTemporaryDir logDir;
        shell::Log::install(logDir.path());
        TestBank bank;
        bank::TDM1 dm(bank.appPath());
        DayStatusLine line;
        const QString full = line.text(dm);
        // With the fixed clock, the test bank's exam is 170 days away.
        QVERIFY(full.contains(QStringLiteral("距离考试还有 170 天")));
        dm.Cn1Table_plan.close();
        dm.Cn1Table_plan.setTable(QStringLiteral("tab_gone"));
        QCOMPARE(line.text(dm), QStringLiteral("今天是 2026年12月13日"));
        QCOMPARE(line.text(dm), QStringLiteral("今天是 2026年12月13日"));
        dm.Cn1Table_plan.setTable(QStringLiteral("tab_plan"));
        QCOMPARE(line.text(dm), full);
        dm.Cn1Table_plan.close();
        dm.Cn1Table_plan.setTable(QStringLiteral("tab_gone"));
        line.text(dm);
        QFile log(shell::Log::filePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(log.readAll()).count(QStringLiteral("The line under the menu")), 2);
    }

    void menuFileErrorsNameTheLine()
    {
        const QString good = QStringLiteral("title: x\n[组]\nentry: 练习 = lx\n");
        QCOMPARE(parseMenuFile(good).commands(), QStringList{"lx"});
        for (const auto &[text, line] :
             {std::pair{QStringLiteral("title: x\n[组]\nentry: 练习 lx\n"), 3},
              std::pair{QStringLiteral("[组]\ncolumn: 9\n"), 2},
              std::pair{QStringLiteral("title: x\ncolour: red\n"), 2}, std::pair{QStringLiteral("title: x\n"), 0}}) {
            try {
                parseMenuFile(text);
                QFAIL("a broken menu file was accepted");
            } catch (const MenuFileError &e) {
                QCOMPARE(e.line, line);
            }
        }
    }
};

// The offscreen platform is used unless the caller already chose one.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    shell::Application app(argc, argv);
    shell::Application::setUpChinese(app);
    TestMainWindow tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_mainwindow.moc"
