/*
 * Drives the real question editor window, both when it is opened from a running chapter practice
 * window and when it is built directly. Modal windows are answered through the shell dialog queue,
 * and cleanup fails any case that leaves a queued answer unused. Each case starts with a fixed
 * clock, default program values and the large screen mode. The cases check what practice shows
 * after a save, how the answer timer behaves, how stems, types and refusals work, and the window's
 * layout in both screen modes.
 */
#include "app/WindowHooks.h"
#include "authoring/win/TfrmTedit.h"
#include "bank/domain/ProgramValues.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Clock.h"
#include "bank/engine/Database.h"
#include "bank/engine/Dataset.h"
#include "common/TestBank.h"
#include "common/TestMain.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/shell/Dialogs.h"
#include "practice/PracticeSelection.h"
#include "practice/win/TFrmLxxt.h"
#include "ui/AnswerPad.h"
#include "ui/AnswerPanel.h"
#include "ui/ButtonBoards.h"
#include "ui/DbRichEdit.h"
#include "ui/DbRichView.h"
#include "ui/PictureButton.h"
#include "ui/Pictures.h"
#include "ui/QuestionTextPanes.h"
#include "ui/QuestionView.h"
#include "ui/TimeGauge.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using authoring::TfrmTedit;
using bank::pv;

namespace {

// Chapter practice over section 010101 (Q1: single choice "A" of 4 with two points; Q2: multiple choice), with
// the program's window hooks, so "修改本题" opens the real editor.
struct Run
{
    // The bank is declared before the data module and the window, so it is destroyed after them.
    TestBank bank;
    std::unique_ptr<bank::TDM1> dm;
    std::unique_ptr<practice::TFrmLxxt> window;

    Run()
    {
        // Q1's text is written before the data module opens the bank, so practice reads the
        // changed text.
        bank.openDirect()->exec(QStringLiteral("INSERT INTO tab_exer (a1,a15) VALUES ('Q1',?)"),
                                {richtext::plainToRtf(QStringLiteral("原来的题目"))});
        dm = std::make_unique<bank::TDM1>(bank.appPath());
        // The hooks are installed before the practice window is built. The destructor removes
        // them, so later cases run without them.
        app::InstallWindowHooks(*dm);
        window = std::make_unique<practice::TFrmLxxt>(*dm);
        if (window->LoadQuestionSet(
                practice::ChapterPracticeSql(QStringLiteral("010101"), practice::PracticeMode::New)))
            window->show();
    }
    ~Run() { app::RemoveWindowHooks(); }

    ui::QuestionView &view() { return *window->view(); }
    bool goTo(const QString &id)
    {
        // Presses the question buttons in turn and stops at the first one whose current record has
        // the wanted a1. It returns false if none does.
        for (int i = 0; i < dm->Cn1Query_tm.recordCount(); ++i) {
            view().fcBG_th->press(i);
            if (dm->Cn1Query_tm.text(QStringLiteral("a1")) == id)
                return true;
        }
        return false;
    }
    void tick(int times)
    {
        // Calls the timer slot directly, one answer-timer step per call, without waiting for real
        // time.
        for (int i = 0; i < times; ++i)
            window->Timer1Timer();
    }
    QString row(const QString &sql) const { return bank.scalar(sql).toString(); }
};

// The editor as the next modal window: `act` works in it.
void inEditor(std::function<void(TfrmTedit &)> act)
{
    // Answers the next modal dialog by running the action inside it and returning the editor's own
    // result. The reference dynamic_cast throws std::bad_cast if a different dialog opens first.
    shell::Dialogs::queue([act = std::move(act)](QDialog &dialog) {
        auto &editor = dynamic_cast<TfrmTedit &>(dialog);
        act(editor);
        return editor.result();
    });
}

} // namespace

class TestEditorWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The pictures are loaded from the program's folder so that button pictures can be
        // compared. A step delay of 0 keeps the answer panel from waiting between steps.
        ui::setPictureFolder(QStringLiteral(EXAMDESK_APPDIR "/pic"));
        ui::AnswerPanel::setStepDelay(0);
    }

    void init()
    {
        // A fixed clock means all timed code sees the same moment in every case.
        bank::Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
        pv() = bank::ProgramValues();
        pv().Screen = bank::ScreenMode::Large;
    }

    void cleanup()
    {
        // A queued answer that is still waiting means a dialog the case expected never opened.
        QVERIFY2(!shell::Dialogs::hasQueued(), "a queued answer was not used");
        shell::Dialogs::clearQueue();
        shell::Dialogs::clearLog();
    }

    // The candidate answered B, which was wrong; the editor makes B the answer of three options, rewrites the
    // text and detaches the first point. Practice shows the question as saved at once.
    void savedEditShowsInPractice()
    {
        Run run;
        QVERIFY(run.goTo(QStringLiteral("Q1")));
        ui::QuestionView &v = run.view();
        v.Notebook1->pressLetter(QLatin1Char('B'));
        v.epEfTrBtn3->click(); // 完成: B is recorded, and wrong
        const int button = run.window->pager().buttonOf(run.window->CurrentRecNo);
        QCOMPARE(v.fcBG_th->button(button)->normalPicture().toImage(), v.ImgWrong.toImage());
        // Ten timer steps put the gauge at 10. After the edit the gauge must still show 10.
        run.tick(10);
        QVERIFY(v.Label24->text().isEmpty());

        QStringList seen;
        inEditor([&seen](TfrmTedit &e) {
            seen << e.RxDBRichEdit1->toPlainText().trimmed() << e.ComboBox1->currentText() << e.Edit1->text()
                 << QString::number(e.SE_Num->value()) << e.ListBox2().join(QLatin1Char(' '))
                 << (e.findChild<QFrame *>(QStringLiteral("stemBoard"))->isVisible() ? "stem" : "no stem");
            e.RxDBRichEdit1->selectAll();
            e.RxDBRichEdit1->insertPlainText(QStringLiteral("改过的题目"));
            e.Edit1->setText(QStringLiteral("B"));
            e.SE_Num->setValue(3);
            e.ListBox1->setCurrentRow(0);
            // The Delete key detaches the first point in the list. 01010100002 then moves up into
            // k3.
            QTest::keyClick(e.ListBox1, Qt::Key_Delete);
            e.SpeedButton4->click();
        });
        // The click opens the editor, and the queued action runs there.
        run.window->epEfTrBtn11->click();

        QCOMPARE(seen, (QStringList{"原来的题目", "单项选择题", "A", "4", "01010100001 01010100002", "no stem"}));
        // The concatenated row reads: answer B, three options, k3 01010100002, no k4 (shown as
        // '-'), and ecount 1.
        QCOMPARE(run.row(QStringLiteral("SELECT a2||a2_1||k3||ifnull(k4,'-')||ecount FROM tab_answ WHERE a1='Q1'")),
                 QStringLiteral("B301010100002-1"));
        QCOMPARE(run.row(QStringLiteral("SELECT q FROM tab_rule WHERE ftid='01010100001'")), QStringLiteral("0"));
        QCOMPARE(v.Label24->text(), QStringLiteral("本题被您修改过"));
        QCOMPARE(v.Panel1->Re1->toPlainText().trimmed(), QStringLiteral("改过的题目"));
        QCOMPARE(v.Notebook1->optionCount(), 3);
        QCOMPARE(v.Notebook1->answerText(), QStringLiteral("B"));
        // The recorded B now matches the saved answer, so the question's button switches from the
        // wrong picture to the right picture.
        QCOMPARE(v.fcBG_th->button(button)->normalPicture().toImage(), v.ImgRight.toImage());
        QCOMPARE(v.epIndiGauge1->progress(), 10);
        QVERIFY(run.window->Timer1.isActive());
        run.window->close();
    }

    // The answer timer stands still in the editor and runs on afterwards, unless the time had run out.
    void timerGoesOnOnlyIfItRan_data()
    {
        QTest::addColumn<bool>("ranOut");
        QTest::addColumn<QString>("button");
        QTest::newRow("running, cancelled") << false << "SpeedButton3";
        QTest::newRow("running, saved") << false << "SpeedButton4";
        QTest::newRow("ran out, saved") << true << "SpeedButton4";
    }

    void timerGoesOnOnlyIfItRan()
    {
        QFETCH(bool, ranOut);
        QFETCH(QString, button);
        Run run;
        QVERIFY(run.goTo(QStringLiteral("Q2")));
        // Running the gauge to its last step brings up the time-up message, and the queued result
        // answers it.
        if (ranOut) {
            shell::Dialogs::queueResult(1); // 到时间了
            run.tick(ui::TimeGauge::MaxSteps);
        } else {
            run.tick(7);
        }
        const int progress = run.view().epIndiGauge1->progress();
        bool timerStopped = false;
        inEditor([&](TfrmTedit &e) {
            // The timer is checked from inside the editor, while the editor is open.
            timerStopped = !run.window->Timer1.isActive();
            e.findChild<QPushButton *>(button)->click();
        });
        run.window->epEfTrBtn11->click();
        QVERIFY(timerStopped);
        // The timer resumes only if the time had not run out. The gauge keeps its progress either
        // way, and the "modified" label appears only after a save.
        QCOMPARE(run.window->Timer1.isActive(), !ranOut);
        QCOMPARE(run.view().epIndiGauge1->progress(), progress);
        QCOMPARE(run.view().Label24->text().isEmpty(), button == QStringLiteral("SpeedButton3"));
        run.window->close();
    }

    // A question of a case shows its stem; a subjective type locks the answer; a type typed that the subject does
    // not know is refused and nothing is written.
    void stemTypesAndRefusal()
    {
        TestBank bank;
        {
            auto db = bank.openDirect();
            db->execScript(QStringLiteral(
                "INSERT INTO tab_tx1 (A1,B1) VALUES (67,'综合');"
                "INSERT INTO tab_answ (a1,a2,a2_1,a10,a13,f1) VALUES ('S01010100000001A-1','C',3,'010101',67,0);"));
            db->exec(QStringLiteral("INSERT INTO tab_title (A1,a15) VALUES ('S01010100000001A',?)"),
                     {richtext::plainToRtf(QStringLiteral("案例背景"))});
        }
        bank::TDM1 dm(bank.appPath());
        TfrmTedit e(dm, QStringLiteral("S01010100000001A-1"));
        QVERIFY(e.Loaded());
        e.show();
        QVERIFY(e.findChild<QFrame *>(QStringLiteral("stemBoard"))->isVisible());
        QCOMPARE(e.RxDBRichEdit3->toPlainText().trimmed(), QStringLiteral("案例背景"));
        QCOMPARE(e.ComboBox1->currentText(), QStringLiteral("综合"));
        QCOMPARE(QStringList({QString::number(e.SE_Num->value()), e.Edit1->text()}), (QStringList{"1", "1"}));
        // Type 67 is subjective, so both the option count and the answer are disabled.
        QVERIFY(!e.SE_Num->isEnabled() && !e.Edit1->isEnabled());

        e.ComboBox1->setCurrentText(QStringLiteral("单项选择题"));
        QVERIFY(e.SE_Num->isEnabled() && e.Edit1->isEnabled());
        QCOMPARE(e.Edit1->text(), QStringLiteral("1")); // the editor keeps the answer

        // A typed name that the subject does not know is refused with a single notice. The editor
        // stays open, and the row keeps type 67 with ecount 0.
        e.ComboBox1->setEditText(QStringLiteral("判断题"));
        shell::Dialogs::queueButton(QMessageBox::Ok);
        e.SpeedButton4->click();
        QCOMPARE(shell::Dialogs::log(), QStringList{QStringLiteral("提示|请选择题型！")});
        QVERIFY(!e.Saved());
        QVERIFY(e.isVisible());
        QCOMPARE(
            bank.scalar(QStringLiteral("SELECT a13||ifnull(ecount,'-') FROM tab_answ WHERE a1 LIKE 'S%'")).toString(),
            QStringLiteral("670"));

        // An id with no row leaves the editor unloaded.
        TfrmTedit missing(dm, QStringLiteral("nope"));
        QVERIFY(!missing.Loaded());
    }

    void fitsBothScreenModes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QSize>("size");
        // The compact mode gives 780×490 and the large mode 944×623.
        QTest::newRow("800") << "800" << QSize(780, 490);
        QTest::newRow("1024") << "1024" << QSize(944, 623);
    }

    void fitsBothScreenModes()
    {
        QFETCH(QString, mode);
        QFETCH(QSize, size);
        pv().Screen = mode == QLatin1String("800") ? bank::ScreenMode::Compact : bank::ScreenMode::Large;
        TestBank bank;
        bank::TDM1 dm(bank.appPath());
        TfrmTedit e(dm, QStringLiteral("Q1"));
        e.show();
        QCOMPARE(e.size(), size);
        // The layout's minimum height must fit the window. The save button, the point list and the
        // explanation editor must each lie fully inside the window.
        QVERIFY(e.minimumSizeHint().height() <= size.height());
        const QRect inside = e.rect();
        for (QWidget *w : {static_cast<QWidget *>(e.SpeedButton4), static_cast<QWidget *>(e.ListBox1),
                           static_cast<QWidget *>(e.RxDBRichEdit2)})
            QVERIFY(inside.contains(QRect(w->mapTo(&e, QPoint(0, 0)), w->size())));
    }
};

EXAMDESK_TEST_MAIN(TestEditorWindow)
#include "tst_editorwindow.moc"
