#include "bank/domain/ProgramValues.h"
#include "bank/domain/Schema.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Clock.h"
#include "bank/engine/Database.h"
#include "bank/engine/Dataset.h"
#include "common/TestBank.h"
#include "common/TestMain.h"
#include "exam/win/ExamView.h"
#include "exam/win/TFrmCheck.h"
#include "exam/win/TFrmEset.h"
#include "exam/win/TFrmExam.h"
#include "platform/shell/Dialogs.h"
#include "ui/AnswerPanel.h"
#include "ui/Pictures.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace exam;
using bank::pv;

namespace {

// The small bank's type table totals 92.5 marks; these make it 100 or 99.
void setPaperTotal(const TestBank &bank, int total)
{
    bank.openDirect()->execScript(total == 100 ? QStringLiteral("UPDATE tab_tx1 SET B2=10, B3=2 WHERE A1=66")
                                               : QStringLiteral("UPDATE tab_tx1 SET B2=19, B3=1 WHERE A1=66"));
}

QString storedSettings(const TestBank &bank)
{
    return bank.scalar(QStringLiteral("SELECT LeastMark||' '||ExamTime FROM tab_plan")).toString();
}

// Papers in tab_cj (with their tables) scored as given, oldest first.
void keepPapers(const TestBank &bank, const QVariantList &scores)
{
    auto db = bank.openDirect();
    for (int i = 0; i < scores.size(); ++i) {
        const QString table = bank::Schema::paperTableName(i + 1);
        db->execScript(bank::Schema::paperTableSql(table));
        db->exec(QStringLiteral("INSERT INTO %1 (A1,A2,A2_1,A13,E2_1,F1) VALUES ('Q1','A',4,61,'A',0)").arg(table));
        db->exec(QStringLiteral("INSERT INTO tab_cj (A1,A3,A3_1,D1,A6,D2) VALUES (?,?,?,'2026-12-01',?,'0:30:00')"),
                 {table, QStringLiteral("试卷%1").arg(i + 1), i + 1, scores[i]});
    }
}

} // namespace

class TestExamHistory : public QObject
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
        const bool unused = shell::Dialogs::hasQueued();
        shell::Dialogs::clearQueue();
        shell::Dialogs::clearLog();
        QVERIFY2(!unused, "a queued answer was not used");
    }

    void durationShowsInMinutesAndIsStoredInSeconds_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed"); // empty: closed unchanged
        QTest::addColumn<QString>("after");
        QTest::newRow("7200 shows 120") << 7200 << "120"
                                        << ""
                                        << "50 7200";
        QTest::newRow("90 stores 5400") << 7200 << "120"
                                        << "90"
                                        << "50 5400";
        QTest::newRow("5430 shows 90 and goes back as 5400") << 5430 << "90"
                                                             << ""
                                                             << "50 5400";
    }

    void durationShowsInMinutesAndIsStoredInSeconds()
    {
        QFETCH(int, stored);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        TestBank bank;
        bank.openDirect()->exec(QStringLiteral("UPDATE tab_plan SET ExamTime=?"), {stored});
        bank::TDM1 dm(bank.appPath());
        TFrmEset window(dm);
        window.show();
        QCOMPARE(window.suiNumberEdit1->text(), QStringLiteral("50"));
        QCOMPARE(window.suiNumberEdit2->text(), shown);
        if (!typed.isEmpty())
            window.suiNumberEdit2->setText(typed);
        window.suiButton2->click();
        QVERIFY(!window.isVisible());
        QCOMPARE(storedSettings(bank), after);
        QVERIFY(!dm.Cn1Table_plan.active());
    }

    void thresholdNeverExceedsThePaperTotal()
    {
        TestBank bank;
        setPaperTotal(bank, 100);
        bank::TDM1 dm(bank.appPath());
        TFrmEset window(dm);
        window.show();
        shell::Dialogs::queueButton(QMessageBox::Ok);
        QTest::keyClicks(window.suiNumberEdit1, QStringLiteral("0")); // 500
        QCOMPARE(shell::Dialogs::log(), QStringList{QStringLiteral("提示|最低分数不能超过总分数！")});
        QCOMPARE(window.suiNumberEdit1->text(), QStringLiteral("100"));
        window.suiNumberEdit1->clear();
        QCOMPARE(window.suiNumberEdit1->text(), QStringLiteral("0"));
        window.suiButton2->click();
        QCOMPARE(storedSettings(bank), QStringLiteral("0 7200"));
    }

    void defaults_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("threshold");
        QTest::addColumn<bool>("duration");
        QTest::addColumn<QString>("fields");
        QTest::newRow("threshold of 100") << 100 << true << false << "50 45";
        QTest::newRow("threshold of 99") << 99 << true << false << "49 45";
        QTest::newRow("duration") << 100 << false << true << "30 120";
        QTest::newRow("both") << 99 << true << true << "49 120";
    }

    void defaults()
    {
        QFETCH(int, total);
        QFETCH(bool, threshold);
        QFETCH(bool, duration);
        QFETCH(QString, fields);
        TestBank bank;
        setPaperTotal(bank, total);
        bank.openDirect()->exec(QStringLiteral("UPDATE tab_plan SET LeastMark=30, ExamTime=2700"));
        bank::TDM1 dm(bank.appPath());
        TFrmEset window(dm);
        window.show();
        QVERIFY(window.suiButton1->isEnabled());
        if (threshold)
            window.suiCheckBox1->click();
        if (duration)
            window.suiCheckBox2->click();
        window.suiButton1->click();
        QCOMPARE(window.suiNumberEdit1->text() + QLatin1Char(' ') + window.suiNumberEdit2->text(), fields);
        QCOMPARE(storedSettings(bank), QStringLiteral("30 2700")); // nothing is stored before closing
        window.suiButton2->click();
    }

    void defaultsNeedATickedBox()
    {
        TestBank bank;
        bank::TDM1 dm(bank.appPath());
        TFrmEset window(dm);
        window.show();
        window.suiButton1->click(); // neither ticked: nothing changes
        QCOMPARE(window.suiNumberEdit1->text() + QLatin1Char(' ') + window.suiNumberEdit2->text(),
                 QStringLiteral("50 120"));
        window.suiCheckBox2->click();
        QVERIFY(window.suiButton1->isEnabled());
        window.suiCheckBox2->click();
        QVERIFY(!window.suiButton1->isEnabled());
        window.suiButton2->click();
    }

    void anEmptyDurationIsNotSaved()
    {
        TestBank bank;
        bank::TDM1 dm(bank.appPath());
        TFrmEset window(dm);
        window.show();
        window.suiNumberEdit1->setText(QStringLiteral("60"));
        window.suiNumberEdit2->clear();
        shell::Dialogs::queueButton(QMessageBox::Ok);
        QTest::keyClick(&window, Qt::Key_Escape); // leaving the window always tries to save
        QCOMPARE(shell::Dialogs::log(), QStringList{QStringLiteral("警告|保存设置失败！")});
        QVERIFY(!window.isVisible());
        QCOMPARE(storedSettings(bank), QStringLiteral("50 7200"));
    }

    void historyCountsAndListsNewestFirst()
    {
        TestBank bank;
        setPaperTotal(bank, 100);
        keepPapers(bank, {59, 60, 92.5, QVariant()});
        bank::TDM1 dm(bank.appPath());
        TFrmCheck window(dm);
        window.show();
        QCOMPARE(window.epNumPanel1->intValue(), 4);
        QCOMPARE(window.epNumPanel2->intValue(), 2);
        QCOMPARE(window.epNumPanel3->intValue(), 71); // (59 + 60 + 92.5) / 3 = 70.5, the unscored paper left out
        QCOMPARE(window.Lbtip->text(), QStringLiteral("[提示]：成绩少于 50 分的试卷，不被保留。"));
        QAbstractItemModel *grid = window.DBGrid1->model();
        QCOMPARE(grid->rowCount(), 4);
        QCOMPARE(grid->headerData(0, Qt::Horizontal).toString(), QStringLiteral("试卷名称"));
        QCOMPARE(grid->index(0, 0).data().toString(), QStringLiteral("试卷4"));
        QCOMPARE(grid->index(0, 1).data().toString(), QString());
        QCOMPARE(grid->index(1, 1).data().toString(), QStringLiteral("92.5"));
        QCOMPARE(window.DBGrid1->columnWidth(0), 388);
        window.close();
        QVERIFY(!dm.Cn1Table_cj.active());
    }

    void deletingAsksFirstAndTakesThePaper()
    {
        TestBank bank;
        keepPapers(bank, {70, 80});
        bank::TDM1 dm(bank.appPath());
        TFrmCheck window(dm);
        window.show();
        window.DBGrid1->selectRow(0); // the newest: tab_exam2
        shell::Dialogs::queueButton(QMessageBox::Cancel);
        window.SpeedButton4->click();
        QCOMPARE(shell::Dialogs::log(), QStringList{QStringLiteral("提示|即将删除试卷，要继续么？")});
        QCOMPARE(bank.scalar(QStringLiteral("SELECT count(*) FROM tab_cj")).toInt(), 2);
        window.DBGrid1->selectRow(0);
        shell::Dialogs::queueButton(QMessageBox::Ok);
        window.SpeedButton4->click();
        QCOMPARE(bank.scalar(QStringLiteral("SELECT group_concat(A1) FROM tab_cj")).toString(),
                 QStringLiteral("tab_exam1"));
        QVERIFY(!dm.ADOCn1.tableExists(QStringLiteral("tab_exam2")));
        QCOMPARE(window.epNumPanel1->intValue(), 1);
        QCOMPARE(window.epNumPanel3->intValue(), 70);
        // A row whose table is already gone still goes.
        dm.ADOCn1.exec(QStringLiteral("DROP TABLE tab_exam1"));
        window.DBGrid1->selectRow(0);
        shell::Dialogs::queueButton(QMessageBox::Ok);
        window.SpeedButton4->click();
        QCOMPARE(bank.scalar(QStringLiteral("SELECT count(*) FROM tab_cj")).toInt(), 0);
        QCOMPARE(window.epNumPanel1->intValue(), 0);
        // With no paper left, reviewing and deleting do nothing.
        window.SpeedButton2->click();
        window.SpeedButton4->click();
        window.close();
    }

    void reviewingShowsTheStoredPaper()
    {
        TestBank bank;
        keepPapers(bank, {88});
        // A paper of subject 2, reviewed after subject 1 was opened: the headings are subject 2's.
        bank.openDirect()->execScript(
            QStringLiteral("INSERT INTO tab_exer (a1,a15) VALUES ('Q1','题一');"
                           "UPDATE tab_exam1 SET A10='020101';"
                           "INSERT INTO tab_tx2 (A1,B1,B2,B3) VALUES (61,'科目二单选',10,2);"));
        bank::TDM1 dm(bank.appPath());
        pv().SubjectNo = 1;
        dm.SelectTypeTable(1);
        TFrmCheck window(dm);
        window.show();
        QString seen;
        shell::Dialogs::queue([&](QDialog &dialog) {
            auto &exam = static_cast<TFrmExam &>(dialog);
            exam.show();
            seen = exam.windowTitle() + QLatin1Char(' ') + exam.view()->Lb_zfs->text() + QLatin1Char(' ') +
                   exam.view()->epLb_time2->text() + QLatin1Char(' ') + QString::number(window.isVisible()) +
                   QLatin1Char(' ') + exam.view()->Label7->text();
            exam.view()->epEfTrBtn7->click();
            return 0;
        });
        const QPoint row = window.DBGrid1->visualRect(window.DBGrid1->model()->index(0, 0)).center();
        QTest::mouseClick(window.DBGrid1->viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(window.DBGrid1->viewport(), Qt::LeftButton, {}, row);
        QCOMPARE(seen, QStringLiteral("查阅试卷 得分：88 分 0:30:00 0 科目二单选 每题2分 共20分"));
        QVERIFY(window.isVisible());
        QCOMPARE(window.epNumPanel1->intValue(), 1);
        // A listed paper whose table is missing says so and the history goes on.
        dm.ADOCn1.exec(QStringLiteral("DROP TABLE tab_exam1"));
        shell::Dialogs::queueResult(3);
        window.SpeedButton2->click();
        QCOMPARE(shell::Dialogs::log(), QStringList{QStringLiteral("错误|无法打开试卷！")});
        QVERIFY(window.isVisible());
        window.close();
    }

    void compactHistoryAndSettingsFit()
    {
        pv().Screen = bank::ScreenMode::Compact;
        TestBank bank;
        keepPapers(bank, {70});
        bank::TDM1 dm(bank.appPath());
        TFrmCheck history(dm);
        history.show();
        QCOMPARE(history.size(), QSize(760, 479));
        QCOMPARE(history.DBGrid1->columnWidth(0), 310);
        QCOMPARE(history.DBGrid1->columnWidth(1), 65);
        TFrmEset settings(dm);
        settings.show();
        for (QWidget *w : {static_cast<QWidget *>(&history), static_cast<QWidget *>(&settings)}) {
            for (QPushButton *b : w->findChildren<QPushButton *>()) {
                const QRect r(b->mapTo(w, QPoint(0, 0)), b->size());
                QVERIFY2(w->rect().contains(r), qPrintable(b->objectName()));
                QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text()), qPrintable(b->objectName()));
            }
        }
        settings.suiButton2->click();
        history.close();
    }
};

EXAMDESK_TEST_MAIN(TestExamHistory)
#include "tst_examhistory.moc"
