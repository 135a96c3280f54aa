/*
 * Tests the point picker TFrmSelectFG, which shows a chapter outline and, for the chosen row, its
 * points as a check list; the same class also shows the help page. Each test opens a fresh bank
 * with two extra points under 责任制, and clicks rows and check boxes with the mouse at their drawn
 * positions. TFrmSelectFG::pick and showHelp run the window as a dialog through shell::Dialogs, so
 * a queued handler drives it and returns its result. The test then checks the returned ids and
 * labels and any message logged.
 */
#include "authoring/win/TFrmSelectFG.h"
#include "bank/domain/ProgramValues.h"
#include "bank/engine/Database.h"
#include "common/TestBank.h"
#include "platform/shell/Application.h"
#include "platform/shell/Dialogs.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTest>

using namespace authoring;
using bank::pv;

namespace {

// The test bank's group 责任制 (010101) with two more points, so that three can be ticked.
std::unique_ptr<bank::Database> openBank(TestBank &bank)
{
    // The same connection is handed to the picker, which therefore sees the two inserted points.
    auto db = bank.openDirect();
    db->exec(QStringLiteral("INSERT INTO tab_rule (ftid,id,sn,q,q1,q2,q4) VALUES "
                            "('01010100003','010101','责任制的落实',0,0,0,0),"
                            "('01010100004','010101','责任制的监督',0,0,0,0)"));
    return db;
}

QStringList titles(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

QList<bool> ticks(const QListWidget *list)
{
    QList<bool> states;
    for (int i = 0; i < list->count(); ++i)
        states << (list->item(i)->checkState() == Qt::Checked);
    return states;
}

// Clicks the outline row of that name, as the candidate would.
void chooseRow(TFrmSelectFG &window, const QString &name)
{
    // ComboBox1 is the outline list. Rows are matched by tool tip, which holds the bare name,
    // while the shown text carries indentation.
    QListWidget *list = window.ComboBox1;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->toolTip() == name) {
            // The row is scrolled into view first so the click lands on a drawn row.
            list->scrollToItem(list->item(i));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
            return;
        }
    // A name with no row fails the test instead of silently clicking nothing.
    QFAIL(qPrintable(QStringLiteral("no outline row ") + name));
}

// Clicks the check box of a point.
void tick(TFrmSelectFG &window, int row)
{
    QListWidget *list = window.CheckListBox1;
    const QRect rect = list->visualItemRect(list->item(row));
    // The click aims inside the check indicator, near the row's left edge.
    const int box = list->style()->pixelMetric(QStyle::PM_IndicatorWidth);
    const Qt::CheckState before = list->item(row)->checkState();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 3 + box / 2, rect.center().y()));
    // A click that did not flip the state fails the test, so a miss is never taken for an untick.
    QVERIFY2(list->item(row)->checkState() != before, "the click missed the check box");
}

// Everything the window shows lies inside it, and no button is narrower than its caption.
void verifyNothingCutOff(QWidget &window)
{
    const QRect inside = window.rect();
    for (QWidget *child : window.findChildren<QWidget *>()) {
        // Hidden children take no space and are skipped.
        if (!child->isVisibleTo(&window))
            continue;
        const QRect at(child->mapTo(&window, QPoint(0, 0)), child->size());
        QVERIFY2(inside.contains(at), qPrintable(child->objectName() + QStringLiteral(" leaves the window")));
        // Buttons must be at least as wide as their size hint, so their captions are not clipped.
        if (auto *button = qobject_cast<QPushButton *>(child))
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
    }
}

} // namespace

class TestPickerWindow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Program values are global, so they are reset to defaults with the large layout before
        // each test.
        pv() = bank::ProgramValues();
        pv().Screen = bank::ScreenMode::Large;
    }

    void cleanup()
    {
        // A leftover queued answer means an expected dialog never opened.
        QVERIFY2(!shell::Dialogs::hasQueued(), "a queued answer was not used");
        shell::Dialogs::clearQueue();
        shell::Dialogs::clearLog();
    }

    void choosingRowListsItsPoints_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("points");
        // 责任制 lists four points, two from the test bank and the two that openBank adds; the
        // heading 合同 has none.
        QTest::newRow("group") << "责任制"
                               << QStringList{"责任制的内容", "责任制的考核", "责任制的落实", "责任制的监督"};
        QTest::newRow("another group") << "订立" << QStringList{"要约与承诺"};
        QTest::newRow("heading without points") << "合同" << QStringList{};
    }

    void choosingRowListsItsPoints()
    {
        QFETCH(QString, row);
        QFETCH(QStringList, points);
        TestBank bank;
        auto db = openBank(bank);
        TFrmSelectFG window(*db, {});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The outline shows headings flush and groups indented by four spaces.
        QCOMPARE(titles(window.ComboBox1), (QStringList{"安全", "    责任制", "合同", "    订立"}));
        // 订立 is chosen first, so each later choice must replace a list that is already filled.
        chooseRow(window, QStringLiteral("订立"));
        chooseRow(window, row);
        QCOMPARE(titles(window.CheckListBox1), points);
        // With nothing attached, every point starts unticked.
        QCOMPARE(ticks(window.CheckListBox1), QList<bool>(points.size(), false));
    }

    void attachedPointsComePreTicked()
    {
        TestBank bank;
        auto db = openBank(bank);
        // The attached ids are given at construction and are ticked wherever their point is
        // listed.
        TFrmSelectFG window(*db, {QStringLiteral("01010100002"), QStringLiteral("02010100001")});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        chooseRow(window, QStringLiteral("责任制"));
        // 01010100002 is the second point of 责任制, and 02010100001 the only point of 订立.
        QCOMPARE(ticks(window.CheckListBox1), (QList<bool>{false, true, false, false}));
        chooseRow(window, QStringLiteral("订立"));
        QCOMPARE(ticks(window.CheckListBox1), QList<bool>{true});
    }

    void confirm_data()
    {
        QTest::addColumn<QStringList>("attached");
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("labels");
        // Five attached ids, counted against the limit.
        const QStringList five{"X1", "X2", "X3", "X4", "X5"};
        const QString ok = QStringLiteral("epEfButton1");
        // 5 + 2 = 7 is allowed and returns the ticked ids with group[point] labels. 5 + 3 = 8
        // passes the limit of 7 and is refused with a message naming the 5 already attached.
        QTest::newRow("5 attached + 2") << five << QList<int>{0, 1} << ok << "" << true
                                        << QStringList{"01010100001", "01010100002"}
                                        << QStringList{"责任制[责任制的内容]", "责任制[责任制的考核]"};
        QTest::newRow("5 attached + 3") << five << QList<int>{0, 1, 3} << ok
                                        << "提示|对应考点最多不能超过7条，已有考点5条！" << false << QStringList{}
                                        << QStringList{};
        // Confirming with nothing ticked is refused with a message. Closing with epEfButton2
        // returns unconfirmed even with row 2 ticked.
        QTest::newRow("nothing ticked") << five << QList<int>{} << ok << "提示|请选择对应考点，退出请按关闭按钮！"
                                        << false << QStringList{} << QStringList{};
        QTest::newRow("closed") << QStringList{} << QList<int>{2} << QStringLiteral("epEfButton2") << "" << false
                                << QStringList{} << QStringList{};
    }

    void confirm()
    {
        QFETCH(QStringList, attached);
        QFETCH(QList<int>, ticked);
        QFETCH(QString, button);
        QFETCH(QString, message);
        QFETCH(bool, confirmed);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, labels);
        TestBank bank;
        auto db = openBank(bank);
        bool stayedOpen = false;
        // pick opens the window as a dialog. This handler plays the candidate inside it and
        // returns the dialog's result.
        shell::Dialogs::queue([&](QDialog &dialog) {
            auto &window = static_cast<TFrmSelectFG &>(dialog);
            window.show();
            // Gives up with -1 when the window never appeared, which makes the comparisons below
            // fail.
            if (!QTest::qWaitForWindowExposed(&window))
                return -1;
            chooseRow(window, QStringLiteral("责任制"));
            for (const int row : ticked)
                tick(window, row);
            QTest::mouseClick(window.findChild<QPushButton *>(button), Qt::LeftButton);
            // A refused confirm leaves the window open, which is how a message case differs from
            // the others.
            stayedOpen = window.isVisible();
            if (stayedOpen) // the candidate gives up
                QTest::mouseClick(window.epEfButton2, Qt::LeftButton);
            return window.result();
        });
        // The message box opens while the picker is up, so its Ok is queued behind the picker's
        // handler.
        if (!message.isEmpty())
            shell::Dialogs::queueButton(QMessageBox::Ok);
        const PickedPoints picked = TFrmSelectFG::pick(*db, attached);
        QCOMPARE(shell::Dialogs::log(), message.isEmpty() ? QStringList{} : QStringList{message});
        // The window stays open exactly when a message was shown.
        QCOMPARE(stayedOpen, !message.isEmpty());
        QCOMPARE(picked.confirmed, confirmed);
        QCOMPARE(picked.ids, ids);
        QCOMPARE(picked.labels, labels);
    }

    void helpPageShowsItsText()
    {
        const QStringList expected{
            "使用方法如下：",
            "   首先将试题的内容填写在试题内容框内，这是必须填写项，如果试题有对应的",
            "讲解，请把内容填写进解析框内。",
            "   然后选择或录入待选答案的个数，主要是选择题，例如试题：",
            "   7月有几天？",
            "   A. 30",
            "   B. 28",
            "   C. 31",
            "   这里的待选答案是A B C，共为3个，也就是我们这里的待选答案个数为3。",
            "   接下来填入答案：",
            "   如果是单选，例如上面的试题，就填写C；",
            "   如果是多选把答案直接填入框内。例如答案是ABD那么答案框内就写ABD；",
            "   如果是判断题则答案正确填写A，答案错误填写B；",
            "   如果试题是主观题，则把实际答案同解析内容一起填入解析栏中。答案框中自",
            "动填写1；",
        };
        QStringList shown;
        QString heading;
        bool readOnly = false;
        shell::Dialogs::queue([&](QDialog &dialog) {
            auto &window = static_cast<TFrmSelectFG &>(dialog);
            heading = window.findChild<QLabel *>(QStringLiteral("helpHeading"))->text();
            // Blank lines are dropped, so only lines with text are compared.
            shown = window.Memo1->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            // The help must be on the Help page and read-only.
            readOnly = window.Memo1->isReadOnly() && window.page() == TFrmSelectFG::Page::Help;
            window.epEfButton3->click();
            return window.result();
        });
        // showHelp opens the window as a dialog without a bank.
        TFrmSelectFG::showHelp();
        QCOMPARE(heading, QStringLiteral("使 用 说 明"));
        QCOMPARE(shown, expected);
        QVERIFY(readOnly);
    }

    void layoutFits_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QSize>("screen");
        QTest::newRow("800") << "800" << QSize(800, 600);
        QTest::newRow("1024") << "1024" << QSize(1024, 768);
    }

    void layoutFits()
    {
        QFETCH(QString, mode);
        QFETCH(QSize, screen);
        pv().Screen = mode == QLatin1String("800") ? bank::ScreenMode::Compact : bank::ScreenMode::Large;
        TestBank bank;
        auto db = openBank(bank);
        TFrmSelectFG picker(*db, {});
        // The window built without a bank is checked as the help page.
        TFrmSelectFG help;
        for (TFrmSelectFG *window : {&picker, &help}) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            // Both pages must fit the screen of the chosen mode with nothing cut off.
            QVERIFY(window->width() <= screen.width() && window->height() <= screen.height());
            verifyNothingCutOff(*window);
        }
        chooseRow(picker, QStringLiteral("责任制"));
        // The view is at least four rows high, so all four points of 责任制 fit in it.
        QVERIFY(picker.CheckListBox1->viewport()->height() >= 4 * picker.CheckListBox1->sizeHintForRow(0));
        // The help's longest line shows whole.
        QCOMPARE(help.Memo1->horizontalScrollBar()->maximum(), 0);
        // A vertical maximum of 0 means every line of the help fits without scrolling down.
        QCOMPARE(help.Memo1->verticalScrollBar()->maximum(), 0);
    }
};

int main(int argc, char **argv)
{
    // Runs offscreen unless a platform was already chosen, so the tests need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    shell::Application app(argc, argv);
    shell::Application::setUpChinese(app);
    TestPickerWindow tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_pickerwindow.moc"
