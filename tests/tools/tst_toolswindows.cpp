/*
 * Widget tests for the tools windows: the study plan, the settings window in its music and
 * answer-time layouts, the study log and the charts. main runs them offscreen with a
 * Chinese-set-up shell::Application and the clock fixed at 2026-12-13 10:00. Folder seeds each
 * TestBank with three log days and three marked chapters. Message boxes, file choosers and
 * sub-windows go through shell::Dialogs, whose queued answers tests set in advance and whose log
 * they read. cleanup fails any test that leaves a queued answer unused. init registers the member
 * FakePlayer with one sound card, so music calls land there.
 */
#include "bank/domain/ProgramValues.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Clock.h"
#include "bank/engine/Database.h"
#include "common/TestBank.h"
#include "platform/music/MusicPlayer.h"
#include "platform/music/SoundCards.h"
#include "platform/shell/Application.h"
#include "platform/shell/Dialogs.h"
#include "tools/MusicControl.h"
#include "tools/win/ChartLegend.h"
#include "tools/win/OnOffSwitch.h"
#include "tools/win/ScoreChart.h"
#include "tools/win/TFrmConfig.h"
#include "tools/win/TFrmRz.h"
#include "tools/win/TFrmplan.h"
#include "tools/win/Tfrmchart.h"
#include "ui/WindowOpeners.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QListWidget>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tools;
using bank::pv;

namespace {

class FakePlayer : public music::Player
{
public:
    // Unlike the logic tests' fake, this one cannot fail; every play is recorded.
    void play(const QString &file) override
    {
        played << file;
        playing = true;
    }
    void stop() override
    {
        ++stops;
        playing = false;
    }
    bool isPlaying() const override { return playing; }

    QStringList played;
    int stops = 0;
    bool playing = false;
};

// The test bank with a week of log rows and the chart marks on three chapters, one of them without questions.
struct Folder
{
    TestBank bank;
    // The log days are inserted out of date order, and one of them has no answers: 4+3+0 answers
    // and 1 wrong in all. Chapters 010101, 010102 and 020101 get C7='0' with 10, 3 and 0
    // questions, so 13 questions in all. 0101's mark is cleared, which leaves exactly these three
    // chapters in the charts.
    Folder()
    {
        auto db = bank.openDirect();
        db->execScript(R"SQL(
INSERT INTO tab_rz (A1,A2,A3,B1,B2,A4,D1) VALUES ('2026-12-10',4,1,3,1,'75.00','00:10:00'),
  ('2026-12-12',3,0,3,0,'100.00','00:05:30'), ('2026-12-11',0,0,0,0,'0','00:00:00');
UPDATE tab_kmmc SET C7='0', C3=10, C4=3, D1=12, D2=4 WHERE C1='010101';
UPDATE tab_kmmc SET C7='0', C3=3, C4=1, D1=5, D2=0 WHERE C1='010102';
UPDATE tab_kmmc SET C7='0', C3=0, C4=0, D1=2, D2=1 WHERE C1='020101';
UPDATE tab_kmmc SET C7=NULL WHERE C1='0101';
)SQL");
    }
};

} // namespace

class TestToolsWindows : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        pv() = bank::ProgramValues();
        pv().Screen = bank::ScreenMode::Large;
        music::setSoundCardCount(1);
        // The member is assigned a fresh FakePlayer after registration; assignment keeps its
        // address, so the registered pointer stays valid while the counters start from zero.
        setMusicPlayer(&m_player);
        m_player = FakePlayer();
    }

    void cleanup()
    {
        setMusicPlayer(nullptr);
        music::setSoundCardCount(-1);
        // An empty source undoes the fake printers set by printing.
        Tfrmchart::setPrinterSource({});
        QVERIFY2(!shell::Dialogs::hasQueued(), "a queued answer was not used");
        shell::Dialogs::clearQueue();
        shell::Dialogs::clearLog();
    }

    void planSavesWhatWasSet()
    {
        Folder folder;
        bank::TDM1 dm(folder.bank.appPath());
        TFrmplan plan(dm);
        // From 2026-12-13 to TestBank's 2027-06-01 is 18+31+28+31+30+31+1 = 170 days.
        QCOMPARE(plan.epLabel1->text(), QStringLiteral("距离考试还有"));
        QCOMPARE(plan.Label1->text(), QStringLiteral("170"));
        QCOMPARE(plan.suiNumberEdit1->text(), QStringLiteral("50"));
        QVERIFY(plan.planByAnswers->isChecked());
        QVERIFY(!plan.DateEdit1->isEnabled() && !plan.SeSkinRadioGroup1->isEnabled());

        // SpeedButton1 toggles between viewing and editing: its text changes, and the date edit
        // and radio group are enabled only while editing.
        plan.SpeedButton1->click();
        QCOMPARE(plan.SpeedButton1->text(), QStringLiteral("保存"));
        QVERIFY(plan.DateEdit1->isEnabled() && plan.SeSkinRadioGroup1->isEnabled());
        // Choosing minutes enables the minutes edit and disables the amount edit.
        plan.planByMinutes->click();
        QVERIFY(plan.suiNumberEdit2->isEnabled() && !plan.suiNumberEdit1->isEnabled());
        plan.suiNumberEdit2->setText("90");
        plan.DateEdit1->setDate(QDate(2026, 12, 20));
        plan.SpeedButton1->click();
        QCOMPARE(plan.SpeedButton1->text(), QStringLiteral("设定"));
        QVERIFY(!plan.DateEdit1->isEnabled());
        // Seven days to 2026-12-20 is at or below the red threshold, so the number turns red. The
        // saved mark 1 records the minutes choice, and the amount keeps 50.
        QCOMPARE(plan.Label1->text(), QStringLiteral("7"));
        QVERIFY(plan.Label1->styleSheet().contains("rgb(255,0,0)"));
        QCOMPARE(folder.bank.scalar("SELECT PlanMark||','||PlanAmount||','||PlanTime||','||ExamDate FROM tab_plan"),
                 QVariant("1,50,90,2026-12-20"));
    }

    void planClosedWhileEditingWritesNothing()
    {
        Folder folder;
        bank::TDM1 dm(folder.bank.appPath());
        {
            TFrmplan plan(dm);
            plan.SpeedButton1->click();
            plan.suiNumberEdit1->setText("7");
            plan.DateEdit1->setDate(QDate(2026, 12, 14));
            // Closing from edit mode closes the plan table and discards the pending amount and
            // date, as the row check after destruction shows.
            plan.SpeedButton2->click();
            QVERIFY(!dm.Cn1Table_plan.active());
        }
        QCOMPARE(folder.bank.scalar("SELECT PlanAmount||','||ExamDate FROM tab_plan"), QVariant("50,2027-06-01"));
    }

    // The week's points, the least ready first with key points ahead, each opening practice by point.
    void planListsThePointsToReview()
    {
        Folder folder;
        bank::TDM1 dm(folder.bank.appPath());
        QString opened;
        // The opener is replaced by a lambda that records name and id, so the practice window is
        // not really opened.
        ui::openers().pointPractice = [&](QWidget *, const QString &id, const QString &name,
                                          const ui::WindowOpeners::Around &) {
            opened = name + QLatin1Char('|') + id;
            return true;
        };
        TFrmplan plan(dm);
        QCOMPARE(plan.m_focusList->count(), 3); // the test bank's three points with questions
        // Each entry shows a percentage.
        QVERIFY(plan.m_focusList->item(0)->text().contains(QStringLiteral("%")));
        plan.m_focusList->setCurrentRow(0);
        plan.m_btnFocusPractice->click();
        // The clicked row must pass its own focus point's title and id.
        QCOMPARE(opened, plan.focusPoints()[0].title + QLatin1Char('|') + plan.focusPoints()[0].id);
        // The lambda captures a local, so it must not stay installed once this test returns.
        ui::openers().pointPractice = {};
    }

    void planWithoutAReadableDayShowsNoNumber()
    {
        Folder folder;
        // 'soon' is not a date, so the window falls back to asking for one.
        folder.bank.openDirect()->exec("UPDATE tab_plan SET ExamDate='soon'");
        bank::TDM1 dm(folder.bank.appPath());
        TFrmplan plan(dm);
        QVERIFY(plan.Label1->isHidden() && plan.epLabel2->isHidden());
        QCOMPARE(plan.epLabel1->text(), QStringLiteral("请设定考试日"));
        QVERIFY(plan.examDateText().isEmpty());
    }

    void musicSwitchAndList()
    {
        Folder folder;
        pv().AppPath = folder.bank.appPath();
        bank::TDM1 dm(folder.bank.appPath());
        TFrmConfig config(dm, ui::SettingsLayout::Music);
        // The music layout is 100 pixels tall. Music starts on and the six melodies are listed,
        // but none is selected.
        QCOMPARE(config.height(), 100);
        QVERIFY(config.RxSwitch1->isChecked());
        QCOMPARE(config.FlatComboBox1->count(), 6);
        QCOMPARE(config.FlatComboBox1->currentIndex(), -1);

        // Off, then on before any melody was chosen: melody 01 plays.
        config.RxSwitch1->click();
        QVERIFY(!pv().MusicOn);
        QCOMPARE(m_player.stops, 1);
        // Turning it on with no melody chosen picks melody 01 and plays it.
        config.RxSwitch1->click();
        QVERIFY(pv().MusicOn);
        QCOMPARE(pv().MusicFile, folder.bank.appPath() + QStringLiteral("sound/乐曲01.mid"));
        QCOMPARE(m_player.played, QStringList{pv().MusicFile});

        // A choice while on plays it; while off it only stops the music.
        config.FlatComboBox1->setCurrentIndex(2);
        // setCurrentIndex does not emit activated, which only fires for a user choice, so the
        // signal is emitted by hand; index 2 is melody 03.
        emit config.FlatComboBox1->activated(2);
        QCOMPARE(m_player.played.last(), folder.bank.appPath() + QStringLiteral("sound/乐曲03.mid"));
        // Music is now off, so the next choice should only stop and remember.
        config.RxSwitch1->click();
        const int stops = m_player.stops;
        config.FlatComboBox1->setCurrentIndex(4);
        emit config.FlatComboBox1->activated(4);
        QCOMPARE(m_player.played.size(), 2);
        QCOMPARE(m_player.stops, stops + 1);
        QVERIFY(!m_player.isPlaying());
        QCOMPARE(pv().MusicFile, folder.bank.appPath() + QStringLiteral("sound/乐曲05.mid"));
        // No message box was shown on any of these steps.
        QVERIFY(shell::Dialogs::log().isEmpty());
    }

    void noSoundCardIsSaid()
    {
        Folder folder;
        bank::TDM1 dm(folder.bank.appPath());
        TFrmConfig config(dm, ui::SettingsLayout::Music);
        // The count drops only after the window is built, so the check happens on the click.
        music::setSoundCardCount(0);
        // Result 3 answers the message box. The log records it as title|text, and the player is
        // never touched.
        shell::Dialogs::queueResult(3);
        config.RxSwitch1->click();
        QCOMPARE(shell::Dialogs::log(), QStringList{"提示|没发现声卡！"});
        QVERIFY(m_player.played.isEmpty() && m_player.stops == 0);
    }

    void musicLayoutClosesWithoutWriting()
    {
        Folder folder;
        bank::TDM1 dm(folder.bank.appPath());
        pv().AnswerTicks = {1};
        {
            TFrmConfig config(dm, ui::SettingsLayout::Music);
            // epFocusButton3 is queued as the click that ends the modal exec; in the music layout
            // it saves no times and leaves AnswerTicks as they were.
            shell::Dialogs::queueClick("epFocusButton3");
            shell::Dialogs::exec(config);
        }
        QCOMPARE(folder.bank.scalar("SELECT group_concat(time) FROM tab_tx1"), QVariant("1.0,1.5,2.0"));
        QCOMPARE(pv().AnswerTicks, QList<int>{1});
    }

    void answerTimeLayout()
    {
        Folder folder;
        // Adds a fourth type to TestBank's three, so the layout must hold four edits.
        folder.bank.openDirect()->exec("INSERT INTO tab_tx1 (A1,B1,B2,B3,time) VALUES (71,'判断题',10,1,0.5)");
        bank::TDM1 dm(folder.bank.appPath());
        TFrmConfig config(dm, ui::SettingsLayout::AnswerTimes);
        // The music controls are hidden and the answer-time controls are moved up to fill a
        // 170-pixel window.
        QCOMPARE(config.height(), 170);
        QVERIFY(config.RxSwitch1->isHidden() && config.FlatComboBox1->isHidden() && config.Label1->isHidden());
        QCOMPARE(config.Label4->y(), 4);
        QCOMPARE(config.ScrollBox1->geometry(), QRect(9, 22, 345, 110));
        QCOMPARE(config.epFocusButton3->pos(), QPoint(280, 137));
        const QList<QDoubleSpinBox *> edits = config.answerTimeEdits();
        QCOMPARE(edits.size(), 4);
        QCOMPARE(edits[3]->objectName(), QStringLiteral("Currencyedit4"));
        QCOMPARE(edits[3]->value(), 0.5);
        QCOMPARE(edits[0]->minimum(), 0.1);
        QCOMPARE(edits[0]->maximum(), 30.0);
        QCOMPARE(edits[0]->decimals(), 1);
        edits[1]->setValue(2.5);
        shell::Dialogs::queueClick("epFocusButton3");
        shell::Dialogs::exec(config);
        QCOMPARE(folder.bank.scalar("SELECT time FROM tab_tx1 WHERE A1=65"), QVariant(2.5));
        // Ticks are minutes*600: 1.0, 2.5, 2.0 and 0.5 give 600, 1500, 1200 and 300.
        QCOMPARE(pv().AnswerTicks, (QList<int>{600, 1500, 1200, 300}));
        QCOMPARE(pv().AnswerTypeCodes, (QList<int>{61, 65, 66, 71}));
    }

    void studyLog_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("dateWidth");
        // "800" is mapped below to the compact screen mode; each mode gives its own window size
        // and date column width.
        QTest::newRow("compact") << "800" << QSize(790, 560) << 198;
        QTest::newRow("large") << "1024" << QSize(934, 611) << 252;
    }

    void studyLog()
    {
        QFETCH(QString, mode);
        QFETCH(QSize, size);
        QFETCH(int, dateWidth);
        Folder folder;
        bank::TDM1 dm(folder.bank.appPath());
        pv().Screen = mode == QLatin1String("800") ? bank::ScreenMode::Compact : bank::ScreenMode::Large;
        {
            TFrmRz log(dm);
            QCOMPARE(log.size(), size);
            QCOMPARE(log.DBGrid1->columnWidth(0), dateWidth);
            // The grid must end left of the totals labels.
            QVERIFY(log.DBGrid1->geometry().right() < log.epLabel2->x());
            QAbstractItemModel *model = log.DBGrid1->model();
            QCOMPARE(model->rowCount(), 3);
            QCOMPARE(model->columnCount(), 7);
            QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("日期"));
            QCOMPARE(model->headerData(6, Qt::Horizontal).toString(), QStringLiteral("平均成绩"));
            QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("2026-12-12"));
            QCOMPARE(model->index(2, 0).data().toString(), QStringLiteral("2026-12-10"));
            QCOMPARE(model->index(2, 5).data().toString(), QStringLiteral("00:10:00"));
            // The totals are 4+3+0 answers and 1 wrong, so the score is 6/7 = 85.71.
            QCOMPARE(log.epLabel2->text(), QStringLiteral("7"));
            QCOMPARE(log.epLabel3->text(), QStringLiteral("1"));
            QCOMPARE(log.epLabel4->text(), QStringLiteral("85.71"));
            // The callback is given the window that opens, and its return value is what that
            // window returns; this one passes only for the settings window in its music layout.
            shell::Dialogs::queue([](QDialog &window) { // the settings window, music shown
                const auto *settings = qobject_cast<TFrmConfig *>(&window);
                return settings && settings->layout() == ui::SettingsLayout::Music ? 0 : -1;
            });
            log.SpeedButton1->click();
            // An empty queue shows that SpeedButton1 really opened a window.
            QVERIFY(!shell::Dialogs::hasQueued());

            // The second page in the grid's place, and back.
            log.show();
            // The window is shown first, since isVisible is false for children of a hidden window.
            // SpeedButton4 swaps the grid for the analysis table in the same place and renames
            // itself.
            log.SpeedButton4->click();
            QVERIFY(log.m_analysis->isVisible() && !log.DBGrid1->isVisible());
            QCOMPARE(log.m_analysis->geometry(), log.DBGrid1->geometry());
            QCOMPARE(log.m_analysis->item(0, 0)->text(), QStringLiteral("还没有答题记录"));
            QCOMPARE(log.SpeedButton4->text(), QStringLiteral("每日记录"));
            log.SpeedButton4->click();
            QVERIFY(!log.m_analysis->isVisible() && log.DBGrid1->isVisible());
        }
        // Destroying the log window closes its table.
        QVERIFY(!dm.Cn1Table_rz.active());
    }

    void chartsShowTheChapters()
    {
        Folder folder;
        bank::TDM1 dm(folder.bank.appPath());
        Tfrmchart chart(dm);
        // The window opens on the frequency chart: choice 1 on page 0. Choice 0, the pie, is page
        // 1.
        QCOMPARE(chart.Notebook1->currentIndex(), 0);
        QVERIFY(chart.chartChoice(1)->isChecked());

        auto *frequency = static_cast<ScoreChart *>(chart.DBChart1->chart());
        QCOMPARE(frequency->data().title, QStringLiteral("频 度 统 计 图"));
        QCOMPARE(frequency->barSeries()->barSets().at(0)->label(), QStringLiteral("已做题次"));
        // 12 is the answers of 010101; at(2) of the second set is the 1 wrong answer of 020101.
        QCOMPARE(frequency->barSeries()->barSets().at(0)->at(0), 12.0);
        QCOMPARE(frequency->barSeries()->barSets().at(1)->at(2), 1.0);

        auto *progress = static_cast<ScoreChart *>(chart.DBChart3->chart());
        const QList<ChartPoint> &bars = progress->data().series.at(0).points;
        QCOMPARE(bars.size(), 3);
        QCOMPARE(bars[0].value, 30.0);
        QCOMPARE(bars[1].value, 33.0);
        QVERIFY(!bars[2].present);

        chart.chartChoice(0)->click();
        QCOMPARE(chart.Notebook1->currentIndex(), 1);
        // The total is 10+3+0 questions.
        QCOMPARE(chart.totalValue->text(), QStringLiteral("13"));
        QPieSeries *pie = static_cast<ScoreChart *>(chart.DBChart2->chart())->pieSeries();
        QCOMPARE(pie->count(), 3);
        QCOMPARE(pie->slices().at(2)->value(), 0.0);
        // The first slice uses ChapterColour(0), red.
        QCOMPARE(pie->slices().at(0)->color(), QColor(255, 0, 0));
        QCOMPARE(pie->slices().at(0)->label(), QStringLiteral("第一节 76.92%")); // 10 of 13 questions
        QVERIFY(pie->slices().at(0)->isLabelVisible());
        QVERIFY(!pie->slices().at(2)->isLabelVisible()); // an empty slice has no mark
        // CheckBox3 turns the slice labels off.
        chart.CheckBox3->click();
        QVERIFY(!pie->slices().at(0)->isLabelVisible());
    }

    void styleReturnsToItsDefaultsOnEveryChartChange()
    {
        Folder folder;
        bank::TDM1 dm(folder.bank.appPath());
        Tfrmchart chart(dm);
        ScoreChart *frequency = chart.shownChart();
        // Depth is on by default.
        QVERIFY(frequency->depth());
        // legendChoice(1) puts the legend at the bottom. CheckBox1 turns depth off and CheckBox3
        // the marks. CheckBox2 hides the legend and disables the legend position group.
        chart.legendChoice(1)->click();
        QCOMPARE(frequency->legendSide(), Qt::AlignBottom);
        chart.CheckBox1->click();
        chart.CheckBox3->click();
        QVERIFY(!frequency->depth() && !frequency->marksShown());
        chart.CheckBox2->click();
        QVERIFY(!chart.RadioGroup2->isEnabled());

        // Switching to another chart restores every default on the new chart and on the chart left
        // behind.
        chart.chartChoice(2)->click();
        QCOMPARE(chart.Notebook1->currentIndex(), 2);
        QVERIFY(chart.legendChoice(0)->isChecked());
        QVERIFY(chart.CheckBox1->isChecked() && chart.CheckBox2->isChecked() && chart.CheckBox3->isChecked());
        QVERIFY(chart.RadioGroup2->isEnabled());
        ScoreChart *progress = chart.shownChart();
        QCOMPARE(progress->legendSide(), Qt::AlignTop);
        QVERIFY(progress->depth() && progress->marksShown() && progress->legendShown());
        // The chart left behind got the defaults too.
        QCOMPARE(frequency->legendSide(), Qt::AlignTop);
        QVERIFY(frequency->depth() && frequency->legendShown());
    }

    void legendKeepsNamesWhole()
    {
        QList<ChapterRow> rows;
        for (int i = 0; i < 7; ++i)
            rows.append({QStringLiteral("第%1章 安全风险分级管控与隐患排查治理").arg(i + 1), 10, 1, 1, 0});
        // Seven long names at this size must all be shown in full, wrapped over legend rows.
        ScoreChart pie(BuildChart(ChartKind::Distribution, rows));
        pie.resize(783, 559);
        QStringList names;
        for (const ChapterRow &row : rows)
            names << row.name;
        QCOMPARE(pie.chartLegend()->shownNames(), names); // wrapped over rows, none shortened

        // Far more chapters than three rows hold: the rest is summed up, nothing is drawn over the plot.
        for (int i = 7; i < 300; ++i)
            rows.append({QStringLiteral("第%1章 安全生产法律法规").arg(i + 1), 10, 1, 1, 0});
        // 300 chapters overflow the legend, so fewer than 60 entries show and the last one is
        // "……".
        ScoreChart many(BuildChart(ChartKind::Distribution, rows));
        many.resize(783, 559);
        const QStringList shown = many.chartLegend()->shownNames();
        QCOMPARE(shown.last(), QStringLiteral("……"));
        QVERIFY(shown.size() < 60);
        QApplication::processEvents(); // the chart lays itself out when it gets to it
        QVERIFY(many.plotArea().top() > many.chartLegend()->entriesRect().bottom());
        // With the legend on the right, the plot must end left of the entries; with it hidden, the
        // plot takes most of the 783-pixel width.
        many.setLegendSide(Qt::AlignRight);
        QApplication::processEvents();
        QVERIFY(many.plotArea().right() < many.chartLegend()->entriesRect().left());
        many.setLegendShown(false);
        QApplication::processEvents();
        QVERIFY(many.plotArea().width() > 700);
    }

    void depthChangesTheShownPicture()
    {
        Folder folder;
        bank::TDM1 dm(folder.bank.appPath());
        Tfrmchart chart(dm);
        chart.show();
        // Covers all three charts. Each grab with depth off must differ from one with depth on.
        for (int choice : {1, 0, 2}) {
            chart.chartChoice(choice)->click();
            QApplication::processEvents();
            const QImage flat = [&] {
                chart.CheckBox1->setChecked(false);
                return chart.shownView()->grab().toImage();
            }();
            chart.CheckBox1->setChecked(true);
            const QImage deep = chart.shownView()->grab().toImage();
            QVERIFY2(flat != deep, qPrintable(QString::number(choice)));
        }
    }

    void savedBitmapHasTheChartsSize()
    {
        Folder folder;
        QTemporaryDir dir;
        bank::TDM1 dm(folder.bank.appPath());
        Tfrmchart chart(dm);
        chart.show();
        // The queued name has no extension, yet the file is written as chart.bmp. It has the size
        // of the visible viewport and a white corner.
        shell::Dialogs::queueFileName(dir.filePath("chart"));
        chart.epFocusButton3->click();
        const QImage saved(dir.filePath("chart.bmp"));
        QVERIFY(!saved.isNull());
        QCOMPARE(saved.size(), chart.shownView()->viewport()->size());
        QCOMPARE(saved.pixelColor(2, 2), QColor(Qt::white));

        // The folder does not exist. The save fails, and result 3 answers the single error box.
        shell::Dialogs::queueFileName(dir.filePath("no/such/folder/x.bmp"));
        shell::Dialogs::queueResult(3);
        chart.epFocusButton3->click();
        QCOMPARE(shell::Dialogs::log(), QStringList{"错误|无法保存文件！"});

        // An empty name means the chooser was cancelled, so nothing is saved and no new box is
        // logged.
        shell::Dialogs::queueFileName(QString()); // cancelled
        chart.epFocusButton3->click();
        QCOMPARE(shell::Dialogs::log().size(), 1);
    }

    void printing()
    {
        Folder folder;
        QTemporaryDir dir;
        bank::TDM1 dm(folder.bank.appPath());
        Tfrmchart chart(dm);
        chart.show();
        // A source that returns no printer produces the no-printer message; result 3 answers it.
        Tfrmchart::setPrinterSource([] { return std::unique_ptr<QPrinter>(); });
        shell::Dialogs::queueResult(3);
        chart.epFocusButton1->click();
        QCOMPARE(shell::Dialogs::log(), QStringList{"提示|没有发现打印机！"});

        const QString pdf = dir.filePath("chart.pdf");
        Tfrmchart::setPrinterSource([&] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            return printer;
        });
        // With a PDF printer, printing adds no message and writes the file checked below.
        chart.epFocusButton1->click();
        QCOMPARE(shell::Dialogs::log().size(), 1);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // Vectors: the text went in as a font, not as a page-sized picture.
        QVERIFY(content.contains("/Font"));
        QVERIFY(content.contains("/MediaBox [0 0 842")); // A4 in landscape
    }

    void chartLayouts_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QSize>("size");
        // Window size per screen mode; every listed control must lie inside the window and off the
        // notebook.
        QTest::newRow("compact") << "800" << QSize(790, 472);
        QTest::newRow("large") << "1024" << QSize(934, 600);
    }

    void chartLayouts()
    {
        QFETCH(QString, mode);
        QFETCH(QSize, size);
        Folder folder;
        bank::TDM1 dm(folder.bank.appPath());
        pv().Screen = mode == QLatin1String("800") ? bank::ScreenMode::Compact : bank::ScreenMode::Large;
        Tfrmchart chart(dm);
        QCOMPARE(chart.size(), size);
        const QRect inside(QPoint(0, 0), size);
        for (QWidget *w : {static_cast<QWidget *>(chart.Notebook1), static_cast<QWidget *>(chart.RadioGroup1),
                           static_cast<QWidget *>(chart.RadioGroup2), static_cast<QWidget *>(chart.GroupBox1),
                           static_cast<QWidget *>(chart.epFocusButton2), static_cast<QWidget *>(chart.epEfTrBtn1)}) {
            QVERIFY2(inside.contains(w->geometry()), qPrintable(w->objectName()));
            if (w != chart.Notebook1)
                QVERIFY2(!chart.Notebook1->geometry().intersects(w->geometry()), qPrintable(w->objectName()));
        }
        bool asked = false;
        shell::Dialogs::queue([&](QDialog &settings) {
            asked = settings.objectName() == QLatin1String("FrmConfig") && settings.parent() == &chart;
            return 0;
        });
        // epEfTrBtn1 opens the settings window, named FrmConfig, as a child of the chart window.
        chart.epEfTrBtn1->click();
        QVERIFY(asked); // the settings window, owned by the chart window
    }

private:
    // init registers this member's address as the music player.
    FakePlayer m_player;
};

int main(int argc, char **argv)
{
    // Without a display the tests run on the offscreen platform, unless the environment chooses a
    // platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    shell::Application app(argc, argv);
    shell::Application::setUpChinese(app);
    // The fixed date is what the 170-day and 7-day counts in the plan tests rely on.
    bank::Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    TestToolsWindows tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_toolswindows.moc"
