#include "bank/domain/ProgramValues.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Clock.h"
#include "bank/engine/Database.h"
#include "bank/engine/Dataset.h"
#include "common/TestBank.h"
#include "common/TestMain.h"
#include "platform/shell/Desktop.h"
#include "platform/shell/Dialogs.h"
#include "practice/PracticeSelection.h"
#include "practice/win/TFrmLxxt.h"
#include "practice/win/TFrmkmmc.h"
#include "ui/AnswerPad.h"
#include "ui/AnswerPanel.h"
#include "ui/PictureButton.h"
#include "ui/Pictures.h"
#include "ui/QuestionView.h"
#include "ui/TFrmDlg.h"

#include <QHeaderView>
#include <QLCDNumber>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

#include <functional>

using namespace practice;
using bank::pv;

namespace {

// How a practice run is asked for: a double-click on the row, or the row chosen and a mode button pressed.
enum Trigger
{
    DoubleClick = 0,
    NewButton = int(PracticeMode::New),
    WrongButton = int(PracticeMode::Wrong),
    ReviewButton = int(PracticeMode::Review),
};

// The chapter browser over the test bank, as the candidate works it with the mouse. Every window the browser
// opens is answered by a stand-in that notes it in `opened`, so nothing ever waits for a person.
struct Browser
{
    TestBank bank;
    std::unique_ptr<bank::TDM1> dm;
    std::unique_ptr<TFrmkmmc> window;
    // "practice" for a practice run, "message" for a system message box, "notice <icon page>" for the
    // program's own message dialog.
    QStringList opened;
    // What a practice run does between being shown and being closed.
    std::function<void(TFrmLxxt &)> play;

    void open()
    {
        dm = std::make_unique<bank::TDM1>(bank.appPath());
        window = std::make_unique<TFrmkmmc>(*dm);
        standIn();
        window->show();
    }

    int rowOf(const QString &code) const
    {
        const bank::Dataset &kmmc = dm->Cn1Table_kmmc;
        const int c1 = kmmc.fieldIndex(QStringLiteral("C1"));
        for (int row = 0; row < kmmc.recordCount(); ++row)
            if (kmmc.valueAt(row, c1).toString() == code)
                return row;
        return -1;
    }

    QPoint centreOf(int row) const
    {
        const QModelIndex index = window->DBGrid1->model()->index(row, 0);
        window->DBGrid1->scrollTo(index);
        return window->DBGrid1->visualRect(index).center();
    }

    void click(int row) { QTest::mouseClick(window->DBGrid1->viewport(), Qt::LeftButton, {}, centreOf(row)); }

    // A double-click as the mouse delivers it: press, release, double-click, release.
    void doubleClick(int row)
    {
        QWidget *viewport = window->DBGrid1->viewport();
        const QPoint at = centreOf(row);
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    }

    void trigger(int row, int how)
    {
        if (how == DoubleClick) {
            doubleClick(row);
            return;
        }
        click(row);
        QPushButton *buttons[] = {window->SpeedButton1, window->SpeedButton2, window->SpeedButton3};
        buttons[how - 1]->click();
    }

    // The chapter of the grid's current row, and the grid's current and selected rows.
    QString current() const
    {
        const QModelIndexList selected = window->DBGrid1->selectionModel()->selectedRows();
        return QStringLiteral("%1 %2 %3")
            .arg(dm->Cn1Table_kmmc.text(QStringLiteral("C1")))
            .arg(window->DBGrid1->currentIndex().row())
            .arg(selected.size() == 1 ? selected.first().row() : -1);
    }

    // The counters of a row as the grid shows them: 已做题数, 已做道次, 做错道次, 综合成绩.
    QString counters(int row) const
    {
        QStringList cells;
        for (int column = 2; column <= 5; ++column)
            cells << window->DBGrid1->model()->index(row, column).data().toString();
        return cells.join(QLatin1Char(' '));
    }

    // The side board: 总习题数, 已做题道次, 做错题道次 and the score.
    QString board() const
    {
        return QStringLiteral("%1 %2 %3 %4")
            .arg(window->epNum_all->intValue())
            .arg(window->epNum_ok->intValue())
            .arg(window->epNum_Err->intValue())
            .arg(window->Lb_fs->text());
    }

private:
    // Answers the next window and stands in again for the one after it.
    void standIn()
    {
        shell::Dialogs::queue([this](QDialog &dialog) {
            standIn();
            if (auto *run = qobject_cast<TFrmLxxt *>(&dialog)) {
                opened << QStringLiteral("practice");
                run->show();
                if (play)
                    play(*run);
                run->close();
                return 0;
            }
            if (auto *notice = qobject_cast<ui::TFrmDlg *>(&dialog)) {
                opened << QStringLiteral("notice %1").arg(notice->epNoteBook1->currentIndex());
                return 3; // 确定
            }
            opened << QStringLiteral("message");
            return int(QMessageBox::Ok);
        });
    }
};

// The ids of the practice run's questions.
QStringList runQuestions(bank::TDM1 &dm)
{
    const bank::Dataset &questions = dm.Cn1Query_tm;
    QStringList ids;
    for (int row = 0; row < questions.recordCount(); ++row)
        ids << questions.valueAt(row, questions.fieldIndex(QStringLiteral("a1"))).toString();
    return ids;
}

} // namespace

class TestChapterBrowser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ui::setPictureFolder(QStringLiteral(EXAMDESK_APPDIR "/pic"));
        ui::AnswerPanel::setStepDelay(0);
    }

    void init()
    {
        bank::Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
        pv() = bank::ProgramValues();
        pv().Screen = bank::ScreenMode::Large;
    }

    void cleanup()
    {
        bank::Clock::setFixed(QDateTime());
        shell::Desktop::setScreen(QSize());
        shell::Dialogs::clearQueue(); // each test's stand-in stays queued for a window that never comes
        shell::Dialogs::clearLog();
        shell::Dialogs::clearEnding();
    }

    // A subject (a code of one or two characters) holds whole chapters: every way to start a run on it is
    // refused with a message, also where it has questions for the mode.
    void aSubjectIsRefused_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("how");
        QTest::newRow("练习新题 on a subject") << "01" << int(NewButton);
        QTest::newRow("错题重做 on a subject") << "02" << int(WrongButton);
        QTest::newRow("习题重温 on a subject") << "01" << int(ReviewButton);
        QTest::newRow("练习新题 on the row of all subjects") << "0" << int(NewButton);
        QTest::newRow("double-click on a subject") << "02" << int(DoubleClick);
    }

    void aSubjectIsRefused()
    {
        QFETCH(QString, code);
        QFETCH(int, how);
        Browser b;
        // Q1 and Q4 answered wrong, so each subject has questions in every mode.
        b.bank.openDirect()->exec(QStringLiteral("UPDATE tab_answ SET e2='D', e3=1, e4=-1 WHERE a1 IN ('Q1','Q4')"));
        b.open();
        const int row = b.rowOf(code);
        QVERIFY(row >= 0);
        b.trigger(row, how);
        QCOMPARE(b.opened, QStringList{QStringLiteral("message")});
        QCOMPARE(shell::Dialogs::log(), QStringList{QStringLiteral("提示|请选择具体章节目录！")});
        QCOMPARE(b.current(), QStringLiteral("%1 %2 %2").arg(code).arg(row));
    }

    // A mode that finds nothing in the chapter says so in its own words and opens no run; the browser stays on
    // the chapter.
    void anEmptySetIsAMessage_data()
    {
        QTest::addColumn<QString>("answered"); // set on Q3, the only question of 010102
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("notice");
        const QString right = QStringLiteral("e2='C', e3=1, e4=0");
        QTest::newRow("练习新题, all answered") << right << int(NewButton) << "恭喜，习题已做完！"
                                                << "notice 0";
        QTest::newRow("double-click, all answered") << right << int(DoubleClick) << "恭喜，习题已做完！"
                                                    << "notice 0";
        QTest::newRow("错题重做, all answered right") << right << int(WrongButton) << "本章节下没有错题！"
                                                      << "notice 1";
        QTest::newRow("习题重温, nothing answered") << QString() << int(ReviewButton) << "本章节习题还未曾做过！"
                                                    << "notice 1";
    }

    void anEmptySetIsAMessage()
    {
        QFETCH(QString, answered);
        QFETCH(int, how);
        QFETCH(QString, message);
        QFETCH(QString, notice);
        Browser b;
        if (!answered.isEmpty())
            b.bank.openDirect()->exec(QStringLiteral("UPDATE tab_answ SET %1 WHERE a1='Q3'").arg(answered));
        b.open();
        const int row = b.rowOf(QStringLiteral("010102"));
        b.trigger(row, how);
        QCOMPARE(b.opened, QStringList{notice});
        QCOMPARE(shell::Dialogs::log(), QStringList{QStringLiteral("提示|") + message});
        QVERIFY(b.window->isVisible());
        QCOMPARE(b.current(), QStringLiteral("010102 %1 %1").arg(row));
    }

    // A double-click practises the new questions of the row it lands on, not of the row that was current, and
    // the browser comes back on that row.
    void aDoubleClickPractisesTheNewQuestionsOfItsRow()
    {
        Browser b;
        // Q1 answered wrong: a review or a wrong-question run would hold it, a run of new questions does not.
        b.bank.openDirect()->exec(QStringLiteral("UPDATE tab_answ SET e2='D', e3=1, e4=-1 WHERE a1='Q1'"));
        b.open();
        b.click(b.rowOf(QStringLiteral("010102")));
        QStringList questions;
        QString hint;
        b.play = [&](TFrmLxxt &run) {
            questions = runQuestions(*b.dm);
            questions.sort();
            hint = run.view()->epLabel2->text();
        };
        const int row = b.rowOf(QStringLiteral("0101"));
        b.doubleClick(row);
        QCOMPARE(b.opened, QStringList{QStringLiteral("practice")});
        QCOMPARE(questions, QStringList({"Q2", "Q3"})); // the chapter with both its sections
        QCOMPARE(hint, QStringLiteral("第一章提示"));
        QVERIFY(shell::Dialogs::log().isEmpty());
        QCOMPARE(b.current(), QStringLiteral("0101 %1 %1").arg(row));
    }

    // The smart review of a chapter, or of a whole subject, runs in the practice window under its own caption; an
    // answer in it is kept as a review answer. A chapter without questions says so.
    void theSmartReviewRunsAChaptersMostWorthwhileQuestions()
    {
        Browser b;
        b.bank.openDirect()->exec(QStringLiteral("UPDATE tab_answ SET f1=1 WHERE a1='Q2'")); // voided: left out
        b.open();
        QStringList questions;
        QString hint;
        b.play = [&](TFrmLxxt &run) {
            questions = runQuestions(*b.dm);
            hint = run.view()->epLabel2->text();
            ui::AnswerPad &pad = *run.view()->Notebook1;
            pad.option(pad.page(), 0)->click();
        };
        b.click(b.rowOf(QStringLiteral("01")));
        b.window->SpeedButton7->click();
        QCOMPARE(b.opened, QStringList{QStringLiteral("practice")});
        QCOMPARE(questions, QStringList({"Q1", "Q3"}));
        QVERIFY(hint.startsWith(QStringLiteral("智能复习：")));
        QCOMPARE(b.bank.scalar(QStringLiteral("SELECT group_concat(a1||src) FROM tab_hist")),
                 QVariant(QStringLiteral("Q14")));

        b.bank.openDirect()->exec(QStringLiteral("UPDATE tab_answ SET f1=1"));
        b.opened.clear();
        b.click(b.rowOf(QStringLiteral("0101")));
        b.window->SpeedButton7->click();
        QCOMPARE(b.opened, QStringList{QStringLiteral("notice 0")});
        QCOMPARE(shell::Dialogs::log().last(), QStringLiteral("提示|这里没有可以复习的习题！"));
    }

    // A run moves the chapter table while it records answers; when it closes, the browser is back on the
    // chapter it started from, and the row and the side board show the counts with the new answer.
    void afterARunTheBrowserShowsTheNewCounts_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("before"); // SQL run on the bank first
        QTest::addColumn<QString>("answer"); // to the run's first question
        QTest::addColumn<QString>("counters");
        QTest::addColumn<QString>("board");
        QTest::newRow("a wrong answer to a new question of a section") << "010102" << int(NewButton) << QString() << "B"
                                                                       << "1 1 1 0.00"
                                                                       << "4 1 1 0.00";
        QTest::newRow("a right answer to a new question of a chapter") << "0101" << int(NewButton) << QString() << "A"
                                                                       << "1 1 0 100.00"
                                                                       << "4 1 0 100.00";
        // Q1 was answered right once before: a second answer is no new question done, but a new answer given.
        QTest::newRow("a wrong answer on review")
            << "010101" << int(ReviewButton)
            << "UPDATE tab_answ SET e2='A', e3=1, e4=0 WHERE a1='Q1';"
               "UPDATE tab_kmmc SET C4=1, D1=1, D2=0, C6='100.00' WHERE C1 IN ('0','01','0101','010101');"
            << "B"
            << "1 2 1 50.00"
            << "4 2 1 50.00";
    }

    void afterARunTheBrowserShowsTheNewCounts()
    {
        QFETCH(QString, code);
        QFETCH(int, how);
        QFETCH(QString, before);
        QFETCH(QString, answer);
        QFETCH(QString, counters);
        QFETCH(QString, board);
        Browser b;
        if (!before.isEmpty())
            b.bank.openDirect()->execScript(before);
        b.open();
        b.play = [&](TFrmLxxt &run) {
            ui::AnswerPad &pad = *run.view()->Notebook1;
            pad.option(pad.page(), answer.at(0).unicode() - u'A')->click();
            run.view()->epEfTrBtn3->click(); // 完成
        };
        const int row = b.rowOf(code);
        b.trigger(row, how);
        QCOMPARE(b.opened, QStringList{QStringLiteral("practice")});
        QCOMPARE(b.current(), QStringLiteral("%1 %2 %2").arg(code).arg(row));
        QCOMPARE(b.counters(row), counters);
        QCOMPARE(b.board(), board);
    }

    // Both screen modes: the window has its size for the mode and lies on the screen, every button is there and
    // shows its caption whole, and each heading of the grid has the room its text needs, with none cut off at
    // the right.
    void bothScreenModesFit_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("size");
        QTest::newRow("800 x 600") << "800" << QSize(800, 600) << QSize(761, 480);
        QTest::newRow("1024 x 768") << "1024" << QSize(1024, 768) << QSize(940, 600);
    }

    void bothScreenModesFit()
    {
        QFETCH(QString, mode);
        QFETCH(QSize, screen);
        QFETCH(QSize, size);
        pv().Screen = mode == QLatin1String("800") ? bank::ScreenMode::Compact : bank::ScreenMode::Large;
        shell::Desktop::setScreen(screen);
        Browser b;
        // Counters and a score as wide as they come.
        b.bank.openDirect()->exec(
            QStringLiteral("UPDATE tab_kmmc SET C3=9999, C4=9999, D1=99999, D2=99999, C6='100.00' WHERE C1='0101'"));
        b.open();
        TFrmkmmc &w = *b.window;
        QCOMPARE(w.size(), size);
        QVERIFY(QRect(QPoint(0, 0), screen).contains(w.geometry()));
        const auto inside = [&w](QWidget *child) {
            return w.rect().contains(QRect(child->mapTo(&w, QPoint(0, 0)), child->size()));
        };
        for (QPushButton *button :
             {w.SpeedButton1, w.SpeedButton2, w.SpeedButton3, w.SpeedButton4, w.SpeedButton5, w.SpeedButton6})
            QVERIFY2(button->isVisible() && inside(button), qPrintable(button->text()));
        for (QPushButton *button : w.findChildren<QPushButton *>()) {
            if (!button->isVisible())
                continue;
            QVERIFY2(inside(button), qPrintable(button->objectName()));
            QVERIFY2(button->width() >= button->fontMetrics().horizontalAdvance(button->text()),
                     qPrintable(button->text()));
        }
        for (QWidget *panel : {static_cast<QWidget *>(w.epNum_all), static_cast<QWidget *>(w.epNum_ok),
                               static_cast<QWidget *>(w.epNum_Err), static_cast<QWidget *>(w.Lb_fs)})
            QVERIFY2(panel->isVisible() && inside(panel), qPrintable(panel->objectName()));

        QHeaderView *header = w.DBGrid1->horizontalHeader();
        QCOMPARE(header->count(), 6);
        for (int c = 0; c < header->count(); ++c) {
            const QString text = w.DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c),
                     qPrintable(QStringLiteral("%1: %2 < %3")
                                    .arg(text)
                                    .arg(header->sectionSize(c))
                                    .arg(header->sectionSizeHint(c))));
            QVERIFY2(header->sectionViewportPosition(c) + header->sectionSize(c) <= header->viewport()->width(),
                     qPrintable(text));
            // The cells: counters and scores show whole.
            const int cells = static_cast<const QAbstractItemView *>(w.DBGrid1)->sizeHintForColumn(c);
            if (c > 0)
                QVERIFY2(header->sectionSize(c) >= cells,
                         qPrintable(QStringLiteral("%1: cells need %2").arg(text).arg(cells)));
        }
    }
};

EXAMDESK_TEST_MAIN(TestChapterBrowser)
#include "tst_chapterbrowser.moc"
