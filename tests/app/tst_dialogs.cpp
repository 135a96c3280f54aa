/*
 * Drives the message dialog TFrmDlg, the progress window, the about window and the program's
 * last-resort error handling without a person at the keyboard. Each test queues a handler on
 * shell::Dialogs before the call that opens a dialog. answerWith builds such a handler: it copies
 * what the dialog showed into a Seen owned by the test and then presses one button by object name.
 * The test reads the Seen only after the opening call returns. cleanup empties the shared queue
 * and the dialog log after every test, so a handler left unused cannot answer the next test's
 * dialog.
 */
#include "platform/shell/Application.h"
#include "platform/shell/Dialogs.h"
#include "app/TFrmAbout.h"
#include "ui/TFrmDlg.h"
#include "ui/TFrmProgress.h"
#include "common/TestMain.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QWindow>

using namespace app;
using namespace ui;

namespace {

// What the dialog looked like when it was handed over, and the button a person pressed.
struct Seen
{
    // Width in pixels when the dialog was handed over; stays 0 if the handler never ran.
    int width = 0;
    // Joined with commas, so equal captions appear more than once, as in the three-button row of
    // the table.
    QString visible; // captions of the visible buttons, left to right
    // -1 until the handler copies the current page of epNoteBook1; the tests compare it with the
    // fourth argument of ShowDlg.
    int icon = -1;
    // Copied from Label1, which the tests expect to hold the caption argument of ShowDlg.
    QString title;
};

// Queues one handler that fills seen and then clicks the child QPushButton whose object name is
// button. seen must still exist when the dialog opens, and button must name an existing child. The
// handler returns the dialog's result after the click, so the caller gets whatever that button
// set.
void answerWith(const QString &button, Seen *seen)
{
    shell::Dialogs::queue([button, seen](QDialog &dialog) {
        auto &dlg = static_cast<TFrmDlg &>(dialog);
        seen->width = dlg.width();
        // Sorted by x so that visible lists captions in on-screen order, whatever the names of the
        // buttons.
        QList<QPushButton *> buttons{dlg.fcShapeBtn1, dlg.fcShapeBtn3, dlg.fcShapeBtn2};
        std::sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
        // isVisibleTo asks whether the button would show once the dialog does, so the check holds
        // even if the dialog is not yet on screen when the handler runs.
        for (QPushButton *b : buttons)
            if (b->isVisibleTo(&dlg))
                seen->visible += (seen->visible.isEmpty() ? QString() : QStringLiteral(",")) + b->text();
        seen->icon = dlg.epNoteBook1->currentIndex();
        seen->title = dlg.Label1->text();
        auto *pressed = dlg.findChild<QPushButton *>(button);
        pressed->click();
        return dlg.result();
    });
}

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after every test function and every data row, so queued handlers and
    // logged dialogs never carry over.
    void cleanup()
    {
        shell::Dialogs::clearQueue();
        shell::Dialogs::clearLog();
    }

    // buttons is the button-set code passed to ShowDlg and mode its last argument. Only "Exam"
    // changes captions in these rows; "NO", "No" and "" behave alike. Code 3 is the narrow dialog:
    // 200 pixels wide instead of 399. Example: set 2 in exam mode shows 确定,取消,作废, and pressing
    // fcShapeBtn3 makes ShowDlg return 3.
    void showDlgButtonSets_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("visible");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("result");
        QTest::newRow("two buttons") << 0 << "NO"
                                     << "fcShapeBtn2"
                                     << "确定,取消" << 399 << 2;
        QTest::newRow("two buttons, exam") << 0 << "Exam"
                                           << "fcShapeBtn2"
                                           << "确定,作废" << 399 << 2;
        QTest::newRow("one button returns 3") << 1 << "No"
                                              << "fcShapeBtn3"
                                              << "确定" << 399 << 3;
        QTest::newRow("one button, exam") << 1 << "Exam"
                                          << "fcShapeBtn3"
                                          << "取消" << 399 << 3;
        QTest::newRow("three buttons") << 2 << ""
                                       << "fcShapeBtn1"
                                       << "确定,确定,取消" << 399 << 1;
        QTest::newRow("three buttons, exam") << 2 << "Exam"
                                             << "fcShapeBtn3"
                                             << "确定,取消,作废" << 399 << 3;
        QTest::newRow("narrow") << 3 << ""
                                << "fcShapeBtn1"
                                << "确定" << 200 << 1;
    }

    void showDlgButtonSets()
    {
        QFETCH(int, buttons);
        QFETCH(QString, mode);
        QFETCH(QString, press);
        QFETCH(QString, visible);
        QFETCH(int, width);
        QFETCH(int, result);
        // The dialog is built before the handler is queued; the handler later receives this same
        // object.
        TFrmDlg dlg;
        Seen seen;
        answerWith(press, &seen);
        // The arguments are caption, message, button set, icon and mode; the returned value must
        // be the result the pressed button set.
        QCOMPARE(dlg.ShowDlg(QStringLiteral("提示"), QStringLiteral("消息"), buttons, 1, mode), result);
        QCOMPARE(seen.visible, visible);
        QCOMPARE(seen.width, width);
        QCOMPARE(seen.icon, 1);
        QCOMPARE(seen.title, QStringLiteral("提示"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("提示"));
    }

    // One TFrmDlg serves several calls. The width must drop to 200 for set 3 and come back to 399
    // for set 1, so each call has to set the size again rather than keep the previous one.
    void eachCallStartsAfresh()
    {
        TFrmDlg dlg;
        Seen narrow, again, wide, kept;
        answerWith(QStringLiteral("fcShapeBtn1"), &narrow);
        dlg.ShowDlg(QStringLiteral("提示"), QStringLiteral("请选择具体章节!"), 3, 1, QString());
        answerWith(QStringLiteral("fcShapeBtn1"), &again);
        dlg.ShowDlg(QStringLiteral("提示"), QStringLiteral("请选择具体章节!"), 3, 1, QString());
        answerWith(QStringLiteral("fcShapeBtn3"), &wide);
        // Icon 2 with set 1 and mode "NO", checked through wide.icon below.
        dlg.ShowDlg(QStringLiteral("错误"), QStringLiteral("无法打开试题！"), 1, 2, QStringLiteral("NO"));
        QCOMPARE(again.width, 200);
        QCOMPARE(wide.width, 399);
        QCOMPARE(wide.icon, 2);
        // A button set outside the table keeps the visibility of the last call.
        answerWith(QStringLiteral("fcShapeBtn3"), &kept);
        // Set 7 is not in the table. Pressing fcShapeBtn3 still gives 3, and only 确定 shows, as
        // after the set-1 call just before.
        QCOMPARE(dlg.ShowDlg(QStringLiteral("提示"), QStringLiteral("x"), 7, 0, QString()), 3);
        QCOMPARE(kept.visible, QStringLiteral("确定"));
        // Entries join caption and message with a bar, and the first entry belongs to the first
        // call.
        QCOMPARE(shell::Dialogs::log().first(), QStringLiteral("提示|请选择具体章节!"));
    }

    // With set 2 in exam mode, Escape must give 3: the same result the table row for that set and
    // mode gets from fcShapeBtn3.
    void escapeNeverVoidsAnExam()
    {
        TFrmDlg dlg;
        shell::Dialogs::queue([](QDialog &d) {
            QTest::keyClick(&d, Qt::Key_Escape);
            return d.result();
        });
        QCOMPARE(dlg.ShowDlg(QStringLiteral("提示"), QStringLiteral("你还有3道题未做，确定要交卷吗？"), 2, 0,
                             QStringLiteral("Exam")),
                 3);
    }

    // Twenty repeats of the message force wrapping. The label must end above the buttons, the
    // dialog must grow past 110 pixels, and the 25 pixels below a button's top must stay inside
    // the dialog.
    void longMessagesWrapInsideTheBox()
    {
        TFrmDlg dlg;
        int labelBottom = 0, buttonTop = 0, height = 0;
        shell::Dialogs::queue([&](QDialog &d) {
            auto &box = static_cast<TFrmDlg &>(d);
            labelBottom = box.fcLabel1->geometry().bottom();
            buttonTop = box.fcShapeBtn3->y();
            height = box.height();
            // Returns 3 without pressing anything, since the test needs only the geometry.
            return 3;
        });
        dlg.ShowDlg(QStringLiteral("提示"), QString(QStringLiteral("很长的消息。")).repeated(20), 1, 0, QString());
        QVERIFY(labelBottom < buttonTop);
        QVERIFY(height > 110);
        QVERIFY(buttonTop + 25 <= height);
    }

    // ProgressScope shows the shared FrmProgress window with its text while the scope lives and
    // hides it when the scope ends; the window has a fixed 358 by 63 size.
    void progressWindowShowsItsStatus()
    {
        {
            ProgressScope scope(QStringLiteral("正在出卷..."));
            QVERIFY(FrmProgress()->isVisible());
            QCOMPARE(FrmProgress()->Label1->text(), QStringLiteral("正在出卷..."));
            QCOMPARE(FrmProgress()->size(), QSize(358, 63));
        }
        QVERIFY(!FrmProgress()->isVisible());
    }

    // With an owner, the progress window is transient for the owner's window and not kept on top.
    // After the owner is destroyed, the same window can still be shown for a later scope.
    void progressWindowBelongsToItsOwner()
    {
        {
            QWidget owner;
            owner.show();
            {
                ProgressScope scope(QStringLiteral("正在判卷..."), &owner);
                QVERIFY(FrmProgress()->isVisible());
                QCOMPARE(FrmProgress()->windowHandle()->transientParent(), owner.windowHandle());
                QVERIFY(!(FrmProgress()->windowFlags() & Qt::WindowStaysOnTopHint));
            }
            QVERIFY(!FrmProgress()->isVisible());
        }
        // Its owner is gone; the progress window lives on and serves the next user.
        ProgressScope again(QStringLiteral("正在出卷..."));
        QVERIFY(FrmProgress()->isVisible());
        QCOMPARE(FrmProgress()->Label1->text(), QStringLiteral("正在出卷..."));
    }

    // queueClick presses the about window's close button by object name; exec must report
    // Accepted, and the window keeps its fixed 395 by 266 size.
    void aboutCloses()
    {
        TFrmAbout about;
        shell::Dialogs::queueClick(QStringLiteral("epEfTrBtn1"));
        QCOMPARE(shell::Dialogs::exec(about), int(QDialog::Accepted));
        QCOMPARE(about.size(), QSize(395, 266));
    }

    // An exception thrown from an event handler inside processEvents must be caught. It must
    // produce exactly one error box, answered by the queued Ok, and it must leave the event loop
    // running.
    void anErrorInAHandlerIsReportedAndTheProgramGoesOn()
    {
        struct Throwing : QObject
        {
            bool event(QEvent *e) override
            {
                if (e->type() == QEvent::User)
                    throw std::runtime_error("disk I/O error");
                return QObject::event(e);
            }
        } target;
        shell::Dialogs::queueButton(QMessageBox::Ok);
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        // The program's words, never the error's own text.
        QCOMPARE(shell::Dialogs::log(), QStringList({QStringLiteral("错误|发生错误！")}));
        // The event loop still serves events afterwards.
        bool served = false;
        QTimer::singleShot(0, [&] { served = true; });
        // QTRY_VERIFY keeps processing events until the timer fires or Qt Test's timeout runs out.
        QTRY_VERIFY(served);
    }
};

// The offscreen platform is used unless the caller already chose one, so the tests run without a
// display.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    shell::Application app(argc, argv);
    shell::Application::setUpChinese(app);
    TestDialogs tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_dialogs.moc"
