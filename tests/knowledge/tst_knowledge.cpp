/*
 * Tests the knowledge-point windows and their helpers against a fresh TestBank per test. Most
 * tests patch the bank with SQL through openDirect first and only then build bank::TDM1 over its
 * path, so the windows read the patched data. Message boxes and modal practice windows are
 * answered from the shell::Dialogs queue in the order they appear, and each message shown is
 * logged as "title|text" for the checks. TfrmLawsFaGui is driven both as the outline of groups
 * and, after a group is opened, as the host of TfrmLawDetail. TfrmAnswFagui lists the points one
 * question is linked to. init resets the program values, and cleanup fails the test if a queued
 * answer was never used.
 */
#include "app/WindowHooks.h"
#include "bank/domain/ProgramValues.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Database.h"
#include "bank/engine/Dataset.h"
#include "common/TestBank.h"
#include "common/TestMain.h"
#include "common/WindowFit.h"
#include "knowledge/KnowledgeOutline.h"
#include "knowledge/win/TfrmAnswFagui.h"
#include "knowledge/win/TfrmLawDetail.h"
#include "knowledge/win/TfrmLawsFaGui.h"
#include "platform/shell/Dialogs.h"
#include "practice/win/TFrmLxxt.h"
#include "practice/win/TFrmRuleLxxt.h"
#include "ui/AnswerPad.h"
#include "ui/AnswerPanel.h"
#include "ui/DbRichView.h"
#include "ui/PictureButton.h"
#include "ui/Pictures.h"
#include "ui/QuestionView.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

using namespace knowledge;
using bank::pv;

namespace {

// Group 010101 of the test bank gets points with 0, 2 and 5 questions and group 010102 none.
void addPoints(TestBank &bank)
{
    // Gives group 010101 a count of 7 and its two existing points counts of 5 and 2. It adds a
    // third point with a count of 0, whose sn ends in spaces, and an empty group 010102 with no
    // points.
    bank.openDirect()->execScript(QStringLiteral(R"SQL(
UPDATE tab_fgmc SET q=7 WHERE id='010101';
UPDATE tab_rule SET q=5, n='text one' WHERE ftid='01010100001';
UPDATE tab_rule SET q=2, n='text two' WHERE ftid='01010100002';
INSERT INTO tab_rule (ftid,id,sn,n,q,q1,q2,q4) VALUES ('01010100003','010101','没有题的考点   ','text three',0,0,0,0);
INSERT INTO tab_fgmc (id,n,bh,q,q1,q2,q4) VALUES ('010102','空的分组',5,0,0,0,0);
)SQL"));
}

// Returns the first grid row whose column-0 text, once trimmed, equals name, or -1 when no row
// matches. The comparison is on trimmed text, so padding in a cell does not matter; with duplicate
// titles the topmost row wins.
int rowOf(TfrmLawsFaGui &browser, const QString &name)
{
    for (int r = 0; r < browser.m_grid->rowCount(); ++r)
        if (browser.m_grid->item(r, 0)->text().trimmed() == name)
            return r;
    return -1;
}

} // namespace

class TestKnowledge : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Windows load their pictures by file name, so the folder is set once for the whole test
        // case.
        ui::setPictureFolder(QStringLiteral(EXAMDESK_APPDIR "/pic"));
        // A step delay of zero keeps the answer panel from making the tests wait.
        ui::AnswerPanel::setStepDelay(0);
    }
    void init()
    {
        // Every test starts from default program values, so a setting changed by one test, such as
        // Screen in windowsFitBothScreens, cannot leak into the next.
        pv() = bank::ProgramValues();
        pv().Screen = bank::ScreenMode::Large;
    }
    void cleanup()
    {
        // A leftover answer means an expected dialog never appeared. It is checked before the
        // queue is cleared, or the evidence would be lost.
        QVERIFY2(!shell::Dialogs::hasQueued(), "a queued answer was not used");
        shell::Dialogs::clearQueue();
        shell::Dialogs::clearLog();
        // Removes the hooks that some tests install with InstallWindowHooks, so the next test
        // starts without them.
        app::RemoveWindowHooks();
    }

    // The expected values equal the question count divided by the point count, rounded down and
    // never below 1. For example, 7 over 3 gives 2 and 2 over 5 gives 1. Zero points or text that
    // is not a number also give 1.
    void keyMin_data()
    {
        QTest::addColumn<QString>("questions");
        QTest::addColumn<qint64>("points");
        QTest::addColumn<int>("keyMin");
        // The count is given with leading spaces, as padCounter writes it into the grid, so KeyMin
        // must cope with padded text.
        QTest::newRow("7 and 3") << "        7" << qint64(3) << 2;
        QTest::newRow("2 and 5") << "2" << qint64(5) << 1;
        QTest::newRow("no points") << "9" << qint64(0) << 1;
        QTest::newRow("not a number") << "abc" << qint64(3) << 1;
    }
    void keyMin()
    {
        QFETCH(QString, questions);
        QFETCH(qint64, points);
        QFETCH(int, keyMin);
        QCOMPARE(KeyMin(questions, points), keyMin);
    }

    void listTexts()
    {
        // The title is trimmed, and the count is appended in brackets only when it is not zero.
        QCOMPARE(PointItemText(QStringLiteral("标题  "), 12), QStringLiteral("标题(12)"));
        QCOMPARE(PointItemText(QStringLiteral("标题  "), 0), QStringLiteral("标题"));
        // A counter is right-aligned to nine characters; a longer value comes back unchanged
        // rather than cut.
        QCOMPARE(padCounter(7), QStringLiteral("        7"));
        QCOMPARE(padCounter(QStringLiteral("1234567890")), QStringLiteral("1234567890"));
        QCOMPARE(PointStatisticsText(3, 1, 4, 2),
                 QStringLiteral("相关题数：3题  已做题数：1题  已做道次：4次  做错道次：2次"));
    }

    void browseSearchOpenAndKeyPoints()
    {
        TestBank bank;
        addPoints(bank);
        bank::TDM1 dm(bank.appPath());
        TfrmLawsFaGui browser(dm);
        browser.show();
        QCOMPARE(browser.m_Ltiltle->text(), QStringLiteral("考 点 目 录"));
        // Column 1 shows the group's count from tab_fgmc, 7 as set by addPoints, padded like
        // padCounter.
        QCOMPARE(browser.m_grid->item(rowOf(browser, QStringLiteral("责任制")), 1)->text(),
                 QStringLiteral("        7"));
        // Search lands on the first row that contains the text, every time.
        browser.m_editFind->setText(QStringLiteral(" 不存在 "));
        QCOMPARE(browser.FindRow(), -1);
        browser.m_editFind->setText(QStringLiteral("责任"));
        // Clicking twice must land on the same row, so each search starts again from the top
        // instead of moving on to the next match.
        for (int i = 0; i < 2; ++i) {
            browser.m_btnFindClick();
            QCOMPARE(browser.m_grid->currentRow(), rowOf(browser, QStringLiteral("责任制")));
        }
        // A heading cannot be opened; a group without points opens empty.
        browser.m_grid->selectRow(rowOf(browser, QStringLiteral("安全")));
        // This answers the message box that the click raises for a heading row.
        shell::Dialogs::queueResult(1);
        browser.m_btnSelectClick();
        QCOMPARE(shell::Dialogs::log().last(), QStringLiteral("提示|请选择具体章节!"));
        browser.m_grid->selectRow(rowOf(browser, QStringLiteral("空的分组")));
        shell::Dialogs::queueButton(QMessageBox::Ok);
        browser.m_btnSelectClick();
        QCOMPARE(shell::Dialogs::log().last(), QStringLiteral("提示|找不到考点!"));
        // Leaves the empty group and returns to the outline before the real group is opened.
        browser.m_btnBackClick();

        browser.m_grid->selectRow(rowOf(browser, QStringLiteral("责任制")));
        browser.m_btnSelectClick();
        // KeyMin of 7 questions over 3 points gives 2 with integer division.
        QCOMPARE(browser.m_keyMin, 2); // 7 questions over 3 points
        TfrmLawDetail &detail = *browser.detail();
        QCOMPARE(browser.m_Ltiltle->text(), QStringLiteral("责任制"));
        QStringList items;
        for (int i = 0; i < detail.m_LBmenu->count(); ++i)
            items << detail.m_LBmenu->item(i)->text();
        // Points are listed in record order with their counts from tab_rule. The point with 0
        // questions gets no bracket, and its trailing spaces are gone.
        QCOMPARE(items, QStringList({"责任制的内容(5)", "责任制的考核(2)", "没有题的考点"}));
        // The first point is current when the group opens, so its text is shown.
        QCOMPARE(detail.Re->toPlainText(), QStringLiteral("text one"));
        QVERIFY(browser.m_btnQuestion->isEnabled());
        // A point without questions: the reading hint, no practice.
        detail.m_LBmenu->setCurrentRow(2);
        QCOMPARE(detail.m_pNote->text(), readingHint());
        QCOMPARE(detail.Re->toPlainText(), QStringLiteral("text three"));
        QVERIFY(!browser.m_btnQuestion->isEnabled());

        // Key points (q >= 2): item k is record k + 1 of the filtered points.
        browser.m_btnMostClick();
        QCOMPARE(browser.m_btnMost->text(), QStringLiteral("全部(&A)"));
        QCOMPARE(detail.m_LBmenu->count(), 2);
        // Row 1 of the filtered list is the second filtered record, the point with a count of 2,
        // so its text is shown.
        detail.m_LBmenu->setCurrentRow(1);
        QCOMPARE(detail.Re->toPlainText(), QStringLiteral("text two"));
        browser.m_btnMostClick();
        QCOMPARE(browser.m_btnMost->text(), QStringLiteral("重点(&M)"));
        QCOMPARE(detail.m_LBmenu->count(), 3);
        // No point reaches the minimum: all stay listed and the caption stays.
        browser.m_keyMin = 9;
        shell::Dialogs::queueButton(QMessageBox::Ok);
        browser.m_btnMostClick();
        QCOMPARE(shell::Dialogs::log().last(), QStringLiteral("提示|此考点暂无重点内容！"));
        QCOMPARE(browser.m_btnMost->text(), QStringLiteral("重点(&M)"));
        QCOMPARE(detail.m_LBmenu->count(), 3);
        browser.close();
    }

    void practiceByPointAndBack()
    {
        TestBank bank;
        addPoints(bank);
        // A question linked only through k7, a voided one; the two points of the group share a title with a
        // bracket and a quote character.
        bank.openDirect()->execScript(QStringLiteral(R"SQL(
INSERT INTO tab_answ (a1,a2,a2_1,a10,a13,k3,k7,f1) VALUES ('K7','A',4,'010101',61,'02010100001','01010100002',0);
UPDATE tab_answ SET f1=1 WHERE a1='Q1';
UPDATE tab_rule SET sn='责任制(考核)''s' WHERE ftid IN ('01010100001','01010100002');
)SQL"));
        bank::TDM1 dm(bank.appPath());
        // Hooks are installed before the browser opens; cleanup removes them.
        app::InstallWindowHooks(dm);
        TfrmLawsFaGui browser(dm);
        browser.show();
        const int row = rowOf(browser, QStringLiteral("责任制"));
        browser.m_grid->selectRow(row);
        browser.m_btnSelectClick();
        TfrmLawDetail &detail = *browser.detail();
        // Both points now carry the same title, so the second one is found by its "(2)" suffix
        // rather than by its title.
        const QList<QListWidgetItem *> withTwo = detail.m_LBmenu->findItems(QStringLiteral("(2)"), Qt::MatchEndsWith);
        QCOMPARE(withTwo.size(), 1);
        const int second = detail.m_LBmenu->row(withTwo.first());
        detail.m_LBmenu->setCurrentRow(second);
        // The doubled quote in the SQL stores one apostrophe, and the bracket inside the title
        // survives next to the count bracket.
        QCOMPARE(detail.m_LBmenu->currentItem()->text(), QStringLiteral("责任制(考核)'s(2)"));
        QStringList practised;
        bool browserHidden = false;
        // Plays the practice window when it opens. It notes whether the browser is hidden, records
        // the caption and each question id in Cn1Query_tm, clicks option 0 of the current page,
        // closes the window and returns 0 as the dialog's result.
        shell::Dialogs::queue([&](QDialog &dialog) {
            auto &run = static_cast<practice::TFrmRuleLxxt &>(dialog);
            run.show();
            browserHidden = !browser.isVisible();
            practised << run.view()->epLabel2->text();
            for (int i = 0; i < dm.Cn1Query_tm.recordCount(); ++i)
                practised << dm.Cn1Query_tm.valueAt(i, 0).toString();
            ui::AnswerPad &pad = *run.view()->Notebook1;
            pad.option(pad.page(), 0)->click();
            run.close();
            return 0;
        });
        browser.m_btnQuestionClick();
        // The caption is the point's title. K7 appears although it is linked to the point only
        // through its k7 column.
        QCOMPARE(practised, QStringList({"责任制(考核)'s", "Q1", "K7"}));
        QVERIFY(browserHidden);
        QVERIFY(browser.isVisible());
        // The browser comes back after the run with the same point still selected.
        QCOMPARE(detail.m_LBmenu->currentRow(), second);
        // The note gives the point's counters and its readiness: K7 answered right today, Q1 voided.
        QVERIFY(detail.m_pNote->text().startsWith(PointStatisticsText(2, 1, 1, 0)));
        QVERIFY(detail.m_pNote->text().contains(QStringLiteral("考试日掌握")));

        // A point whose questions are gone: the message, no window.
        bank.openDirect()->exec(QStringLiteral("UPDATE tab_answ SET k3=NULL, k4=NULL, k7=NULL"));
        shell::Dialogs::queueResult(3);
        browser.m_btnQuestionClick();
        QCOMPARE(shell::Dialogs::log().last(), QStringLiteral("提示|恭喜你，习题已做完！"));

        // Back reads the outline again and keeps the row; the counters moved by the run show.
        browser.m_btnBackClick();
        // The row that was selected before opening the group is selected again after the outline
        // is reread.
        QCOMPARE(browser.m_grid->currentRow(), row);
        // Column 3 of the group's row has moved to 1 because of the single answer given in the
        // run.
        QCOMPARE(browser.m_grid->item(row, 3)->text(), QStringLiteral("        1"));
        // The back button is shown only while a group is open.
        QVERIFY(!browser.m_btnBack->isVisible());
        browser.close();
    }

    // The column 考试日掌握 shows each entry's readiness and sorts the outline by it on its header; the smart review of
    // an entry runs its questions in the practice window and records them as review answers.
    void readinessColumnAndSmartReview()
    {
        TestBank bank;
        addPoints(bank);
        // Linking Q2 to point 02010100001 puts it under 订立, next to Q3.
        bank.openDirect()->exec(QStringLiteral("UPDATE tab_answ SET k3='02010100001' WHERE a1='Q2'; "));
        // The exam date is set three days ahead, and readiness is computed for that day.
        bank.openDirect()->exec(QStringLiteral("UPDATE tab_plan SET ExamDate=?"),
                                {QDate::currentDate().addDays(3).toString(Qt::ISODate)});
        bank::TDM1 dm(bank.appPath());
        // Q3 of 020101 answered wrong long ago, Q1 of 010101 right yesterday.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // The history rows are dated 90 days (7776000 seconds) ago and one day (86400 seconds)
        // ago. tab_recall_model is emptied in the same script.
        dm.ADOCn1.execScript(QStringLiteral("INSERT INTO tab_hist (a1,t,ans,ok,secs,src) VALUES ('Q3',%1,'A',0,9,1),"
                                            "('Q1',%2,'A',1,9,1); DELETE FROM tab_recall_model")
                                 .arg(now - 90 * 86400)
                                 .arg(now - 86400));
        app::InstallWindowHooks(dm);
        TfrmLawsFaGui browser(dm);
        browser.show();
        QCOMPARE(browser.m_grid->horizontalHeaderItem(5)->text().trimmed(), QStringLiteral("考试日掌握"));
        const auto percentOf = [&](const QString &name) {
            // Drops the cell's last character and reads the rest as an integer.
            return browser.m_grid->item(rowOf(browser, name), 5)->text().chopped(1).toInt();
        };
        // 订立 holds Q3, which was answered wrong long ago, so it must rank below 责任制, whose Q1 was
        // answered right yesterday.
        QVERIFY(percentOf(QStringLiteral("订立")) < percentOf(QStringLiteral("责任制")));
        // A group without questions shows an empty readiness cell instead of a number.
        QVERIFY(browser.m_grid->item(rowOf(browser, QStringLiteral("空的分组")), 5)->text().isEmpty());

        // With true, the lowest readiness comes first.
        browser.SortByReadiness(true);
        // The heading 合同 holds the same questions as its group 订立, and comes first as in the outline.
        QCOMPARE(browser.m_grid->item(0, 0)->text().trimmed(), QStringLiteral("合同"));
        QCOMPARE(browser.m_grid->item(1, 0)->text().trimmed(), QStringLiteral("订立"));
        QCOMPARE(browser.m_grid->item(browser.m_grid->rowCount() - 1, 0)->text().trimmed(),
                 QStringLiteral("空的分组")); // no questions: last
        // With false, 安全 is on top again.
        browser.SortByReadiness(false);
        QCOMPARE(browser.m_grid->item(0, 0)->text().trimmed(), QStringLiteral("安全"));

        browser.m_grid->selectRow(rowOf(browser, QStringLiteral("订立")));
        QStringList reviewed;
        // Plays the review window. It records the caption and the question ids, answers the
        // current page with option 2 and closes the window.
        shell::Dialogs::queue([&](QDialog &dialog) {
            auto &run = static_cast<practice::TFrmLxxt &>(dialog);
            run.show();
            reviewed << run.view()->epLabel2->text();
            for (int i = 0; i < dm.Cn1Query_tm.recordCount(); ++i)
                reviewed << dm.Cn1Query_tm.valueAt(i, 0).toString();
            ui::AnswerPad &pad = *run.view()->Notebook1;
            pad.option(pad.page(), 2)->click();
            run.close();
            return 0;
        });
        browser.m_btnReviewClick();
        QCOMPARE(reviewed, QStringList({"智能复习：订立", "Q3", "Q2"}));
        // The last history row concatenates the question Q3, the answer C from option 2 and a
        // source of 4. The rows added above use a source of 1.
        QCOMPARE(bank.scalar(QStringLiteral("SELECT a1||ans||src FROM tab_hist ORDER BY rowid DESC LIMIT 1")),
                 QVariant(QStringLiteral("Q3C4")));
        browser.close();
    }

    void windowsFitBothScreens_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("1024 x 768") << QStringLiteral("1024");
        QTest::newRow("800 x 600") << QStringLiteral("800");
    }

    void windowsFitBothScreens()
    {
        QFETCH(QString, mode);
        // The 800 row uses the Compact screen mode; the other row keeps Large.
        pv().Screen = mode == QLatin1String("800") ? bank::ScreenMode::Compact : bank::ScreenMode::Large;
        const QSize screen = mode == QLatin1String("800") ? QSize(800, 600) : QSize(1024, 768);
        TestBank bank;
        addPoints(bank);
        // Gives P1 two points of 010101, so TfrmAnswFagui has points to show later in the test.
        bank.openDirect()->exec(QStringLiteral("INSERT INTO tab_answ (a1,a2,a2_1,a10,a13,k3,k5,f1) VALUES "
                                               "('P1','A',4,'010101',61,'01010100001','01010100002',0)"));
        bank::TDM1 dm(bank.appPath());
        TfrmLawsFaGui browser(dm);
        browser.show();
        QVERIFY(browser.width() <= screen.width() && browser.height() <= screen.height());
        // An empty list means that widgetsThatDoNotFit found no widget sticking out of the window.
        QCOMPARE(widgetsThatDoNotFit(browser), QStringList());
        // The points of a group, in the browser's place.
        browser.m_grid->selectRow(rowOf(browser, QStringLiteral("责任制")));
        browser.m_btnSelectClick();
        // Opening a group must create the detail view inside the browser, and it is checked for
        // fit as well.
        QVERIFY(browser.detail());
        QCOMPARE(widgetsThatDoNotFit(browser), QStringList());
        browser.close();

        TfrmAnswFagui points(dm);
        QVERIFY(points.LoadPoints(QStringLiteral("P1")));
        points.show();
        QVERIFY(points.width() <= screen.width() && points.height() <= screen.height());
        QCOMPARE(widgetsThatDoNotFit(points), QStringList());
    }

    void pointsOfAQuestion()
    {
        TestBank bank;
        // k3 empty, k5 and k8 set (k8 the same point again); two points share a title across groups.
        bank.openDirect()->execScript(QStringLiteral(R"SQL(
UPDATE tab_rule SET sn='同名' WHERE ftid IN ('01010100002','02010100001');
INSERT INTO tab_answ (a1,a2,a2_1,a10,a13,k3,k5,k8,f1) VALUES
  ('P1','A',4,'010101',61,'','02010100001','02010100001',0),
  ('P2','A',4,'010101',61,'01010100002','02010100001',NULL,0);
)SQL"));
        bank::TDM1 dm(bank.appPath());
        TfrmAnswFagui none(dm);
        // LoadPoints returns false both for a question with no linked points and for an id that
        // does not exist.
        QVERIFY(!none.LoadPoints(QStringLiteral("Q2")));
        QVERIFY(!none.LoadPoints(QStringLiteral("missing")));

        TfrmAnswFagui one(dm);
        QVERIFY(one.LoadPoints(QStringLiteral("P1")));
        one.show();
        // P1 has an empty k3 and the same point in both k5 and k8, so it lists one point.
        QCOMPARE(one.ListBox1->count(), 1);
        QCOMPARE(one.epLabel1->text(), QStringLiteral("订立"));

        TfrmAnswFagui shared(dm);
        QVERIFY(shared.LoadPoints(QStringLiteral("P2")));
        shared.show();
        QCOMPARE(shared.ListBox1->count(), 2);
        shared.ListBox1->setCurrentRow(1);
        // Both carry the title 同名: the header names the group of the first such point.
        QCOMPARE(shared.epLabel1->text(), QStringLiteral("责任制"));
    }
};

// Generates main for the test object; the included moc file supplies its meta-object code.
EXAMDESK_TEST_MAIN(TestKnowledge)
#include "tst_knowledge.moc"
