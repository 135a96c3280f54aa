#include "platform/shell/Application.h"
#include "bank/Clock.h"
#include "bank/Database.h"
#include "platform/shell/Desktop.h"
#include "platform/shell/Dialogs.h"
#include "app/MenuFile.h"
#include "app/MenuSurface.h"
#include "app/Program.h"
#include "bank/ProgramValues.h"
#include "app/Startup.h"
#include "bank/TDM1.h"
#include "app/TFrmStart.h"
#include "common/TestBank.h"

#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace app;
using bank::pv;

namespace {

// A program folder with the test bank and the shipped menu file.
struct Folder
{
    TestBank bank;
    Folder(bool withMenu = true)
    {
        QDir(bank.appPath()).mkpath(QStringLiteral("pic"));
        if (withMenu)
            QFile::copy(QStringLiteral(EXAMDESK_SOURCE_DIR "/data/main.menu"),
                        bank.appPath() + QStringLiteral("pic/main.menu"));
    }
};

// Commands that open a modal window, or show one message: the chapter browser, the exam settings and history, and
// a mock exam (the small bank cannot make a paper, so it says why). Each takes one queued answer.
bool takesAnAnswer(const QString &command)
{
    return (command.startsWith(QLatin1String("lx")) && command != QLatin1String("lxfs")) ||
           command.startsWith(QLatin1String("mnks")) || command == QLatin1String("szks") ||
           command == QLatin1String("cj");
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        bank::Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(21, 0)));
        shell::Desktop::setScreen(QSize(1024, 768));
        shell::Desktop::setRecordOnly(true);
        shell::Desktop::clearOpened();
        pv() = bank::ProgramValues();
    }

    void cleanup()
    {
        bank::Clock::setFixed(QDateTime());
        shell::Desktop::setScreen(QSize());
        shell::Dialogs::clearQueue();
        shell::Dialogs::clearLog();
    }

    void screenModes_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QSize>("size");
        QTest::newRow("800x600") << QSize(800, 600) << "800" << QSize(800, 600);
        QTest::newRow("1024x600: the height decides") << QSize(1024, 600) << "800" << QSize(800, 600);
        QTest::newRow("1280x1024") << QSize(1280, 1024) << "1024" << QSize(1024, 768);
    }

    void screenModes()
    {
        QFETCH(QSize, screen);
        QFETCH(QString, mode);
        QFETCH(QSize, size);
        Folder folder;
        shell::Desktop::setScreen(screen);
        auto program = StartProgram(folder.bank.appPath());
        QVERIFY(program);
        QCOMPARE(pv().ScreenMode, mode);
        QCOMPARE(program->start->size(), size);
    }

    void startUpFailures_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("no menu file") << "menu"
                                      << "提示|请安装Flash6插件文件！";
        QTest::newRow("no bank") << "bank"
                                 << "错误|无法连接数据库！";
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
        QVERIFY(!StartProgram(folder.bank.appPath()));
        QCOMPARE(shell::Dialogs::log(), QStringList{message});
    }

    void showingLoadsAnswerTimesAndFillsTheScreen()
    {
        Folder folder;
        auto program = StartProgram(folder.bank.appPath());
        program->start->show();
        QCOMPARE(pv().SubjectNo, 1);
        QCOMPARE(pv().AnswerTypeCodes, (QList<int>{61, 65, 66}));
        QCOMPARE(pv().AnswerTicks, (QList<int>{600, 900, 1200}));
        QVERIFY(pv().MusicOn);
        QCOMPARE(program->start->geometry(), program->start->screen()->geometry());
        QCOMPARE(AnswerTickOf(0.1), 60);
        QCOMPARE(AnswerTickOf(0.3), 180);
    }

    void commandsReachTheirHandlers()
    {
        Folder folder;
        auto program = StartProgram(folder.bank.appPath());
        TFrmStart &start = *program->start;
        QSignalSpy handled(&start, &TFrmStart::commandHandled);
        const QStringList names = {"ksdg", "zsd", "lx",   "lx2",   "lx3",   "lx4",    "lx5",  "szjh",
                                   "szks", "rz",  "tj",   "sj",    "music", "sztime", "fg",   "lxfs",
                                   "help", "cj",  "mnks", "mnks2", "mnks3", "mnks4",  "mnks5"};
        for (const QString &name : names) {
            if (takesAnAnswer(name))
                shell::Dialogs::queueResult(0);
            start.ShockwaveFlash1FSCommand(name, QStringLiteral("ignored"));
        }
        QVERIFY(!shell::Dialogs::hasQueued());
        QCOMPARE(handled.size(), names.size());
        shell::Dialogs::queueClick(QStringLiteral("epEfTrBtn1")); // the about window's close button
        start.ShockwaveFlash1FSCommand(QStringLiteral("about"));
        QVERIFY(!shell::Dialogs::hasQueued());
        QCOMPARE(handled.size(), names.size() + 1);
        for (const char *ignored : {"Quit", "LX", "", "mnks6", "about "})
            start.ShockwaveFlash1FSCommand(QString::fromUtf8(ignored));
        QCOMPARE(handled.size(), names.size() + 1);
        QCOMPARE(shell::Desktop::opened(),
                 QStringList({folder.bank.appPath() + "htm/regdigest.htm",
                              folder.bank.appPath() + QStringLiteral("htm/发行站及专业书店联系方式.htm"),
                              folder.bank.appPath() + "htm/help.htm"}));
        QCOMPARE(pv().ConfigLayout, 1);

        shell::Dialogs::queueResult(0);
        start.ShockwaveFlash1FSCommand(QStringLiteral("lx3"));
        shell::Dialogs::queueResult(0);
        start.ShockwaveFlash1FSCommand(QStringLiteral("mnks"));
        QCOMPARE(pv().KmmcSubjectNo, 3);
        QCOMPARE(pv().SubjectNo, 1);
    }

    void menuEntriesRaiseTheirCommands()
    {
        Folder folder;
        auto program = StartProgram(folder.bank.appPath());
        program->start->show();
        QSignalSpy handled(program->start.get(), &TFrmStart::commandHandled);
        const MenuFile menu = loadMenuFile(folder.bank.appPath() + QStringLiteral("pic/main.menu"));
        for (const QString &command : menu.commands()) {
            if (command == QLatin1String("quit") || command == QLatin1String("about"))
                continue;
            QPushButton *button = program->start->ShockwaveFlash1->entryButton(command);
            QVERIFY2(button, qPrintable(command));
            if (takesAnAnswer(command))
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
        QTest::keyClick(first, Qt::Key_Down);
        shell::Dialogs::queueResult(0);
        QTest::keyClick(program->start->focusWidget(), Qt::Key_Space);
        QCOMPARE(handled.last().at(0).toString(), QStringLiteral("lx2"));
    }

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
            auto db = folder.bank.openDirect();
            db->exec(QStringLiteral("UPDATE tab_plan SET PlanMark=?, PlanAmount=?, PlanTime=?"),
                     {planMark, planned, planned});
            if (!answers.isEmpty())
                db->exec(QStringLiteral("INSERT INTO tab_rz (A1,A2,A3,B1,B2,D1) VALUES ('2026-12-13',?,0,1,0,?)"),
                         {answers.section(',', 0, 0).toInt(), answers.section(',', 1)});
        }
        auto program = StartProgram(folder.bank.appPath());
        program->start->show();
        if (reply)
            shell::Dialogs::queueButton(QMessageBox::StandardButton(reply));
        program->start->ShockwaveFlash1FSCommand(QStringLiteral("quit"));
        QCOMPARE(shell::Dialogs::log(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(!program->start->isVisible(), closes);
        QCOMPARE(!program->dm->ADOCn1.isOpen(), closes);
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
