/*
 * Drives the question entry window through its widgets as a candidate would, then checks what
 * reaches the bank. Entry builds a fresh test bank, a data module on it and a shown TFrmInPut for
 * chapter 010101, and reads saved rows back from tab_answ and tab_exer with direct SQL. Message
 * boxes and nested dialogs go through shell::Dialogs: a test queues the answers first, the code
 * under test consumes them, and cleanup fails if any is left over. One test instead starts the
 * whole program and reaches the same window through the chapter browser.
 */
#include "app/Program.h"
#include "app/TFrmStart.h"
#include "authoring/win/TFrmInPut.h"
#include "bank/domain/ProgramValues.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Database.h"
#include "bank/engine/Dataset.h"
#include "bank/files/DataFolder.h"
#include "common/TestBank.h"
#include "common/TestMain.h"
#include "platform/rtf/RtfReader.h"
#include "platform/shell/Desktop.h"
#include "platform/shell/Dialogs.h"
#include "practice/win/TFrmkmmc.h"
#include "ui/DbRichEdit.h"
#include "ui/Pictures.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

using authoring::TFrmInPut;
using bank::pv;

namespace {

// Typing as the candidate does: Latin letters as keys, Chinese as the input method commits it.
void typeInto(QWidget *widget, const QString &text)
{
    // Works one character at a time, so a string mixing ASCII and Chinese reaches the widget in
    // the order a person would produce it.
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            // ASCII goes through a real key press, so the widget's own key handling takes part.
            QTest::keyClick(widget, c.toLatin1());
            continue;
        }
        // Characters beyond ASCII have no key to press; each arrives as a committed input-method
        // string, the way a Chinese input method delivers it.
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QCoreApplication::sendEvent(widget, &commit);
    }
}

// Holds one entry window over a fresh bank. Members are destroyed in reverse order, so the window
// goes before the data module it was given by reference, and the bank goes last.
struct Entry
{
    TestBank bank;
    std::unique_ptr<bank::TDM1> dm;
    std::unique_ptr<TFrmInPut> window;

    explicit Entry(const QString &extraSql = QString())
    {
        // The extra SQL runs straight on the bank file before the data module opens, so the module
        // and the window see it from the start, such as an extra question type.
        if (!extraSql.isEmpty())
            bank.openDirect()->exec(extraSql);
        dm = std::make_unique<bank::TDM1>(bank.appPath());
        // The chapter code 010101 later shows up as a10 in the saved row, and the caption shows up
        // in the browser test's title.
        window = std::make_unique<TFrmInPut>(*dm, QStringLiteral("010101"), QStringLiteral("第一节"));
        window->show();
    }

    // Types a question with its answer, as the candidate would.
    void type(const QString &text, const QString &answer)
    {
        // Focus is set before each field, so key and input-method events land in the widget that
        // has it.
        window->Re1->setFocus();
        typeInto(window->Re1, text);
        window->Edit1->setFocus();
        typeInto(window->Edit1, answer);
    }
    void chooseType(const QString &name) { window->ComboBox1->setCurrentText(name); }
    // The id is pasted into the SQL. Callers pass expressions such as a2||' '||a2_1 so that
    // several columns are compared as one string.
    QString row(const QString &columns, const QString &id) const
    {
        return bank.scalar(QStringLiteral("SELECT %1 FROM tab_answ WHERE a1='%2'").arg(columns, id)).toString();
    }
    // Question and explanation are stored as rich text, so the blob is turned into plain text and
    // trimmed before it is compared.
    QString storedText(const QString &column, const QString &id) const
    {
        return richtext::plainText(
                   bank.scalar(QStringLiteral("SELECT %1 FROM tab_exer WHERE a1='%2'").arg(column, id)).toByteArray())
            .trimmed();
    }
    // Counts rows with f1=2, the value the saved question carries in
    // savingAddsTheQuestionAndClears, so it counts what the window added.
    int added() const { return bank.scalar(QStringLiteral("SELECT count(*) FROM tab_answ WHERE f1=2")).toInt(); }
};

QStringList itemTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

class TestEntryWindow : public QObject
{
    Q_OBJECT

private slots:
    // Pictures are read from the built application's folder, set once for the whole test case.
    void initTestCase() { ui::setPictureFolder(QStringLiteral(EXAMDESK_APPDIR "/pic")); }

    void init()
    {
        // Program values are global, so each test starts from defaults with the large screen mode;
        // layoutFitsTheScreen overrides it for its own rows.
        pv() = bank::ProgramValues();
        pv().Screen = bank::ScreenMode::Large;
    }

    void cleanup()
    {
        // A queued answer left over means an expected dialog never opened. The test fails before
        // the queue and log are emptied for the next test.
        QVERIFY2(!shell::Dialogs::hasQueued(), "a queued answer was not used");
        shell::Dialogs::clearQueue();
        shell::Dialogs::clearLog();
    }

    void savingAddsTheQuestionAndClears()
    {
        Entry e;
        // A new window starts on the single-choice type with five options.
        QCOMPARE(e.window->ComboBox1->currentText(), QStringLiteral("单项选择题"));
        QCOMPARE(e.window->SE_Num->value(), 5);
        e.window->SE_Num->setValue(4);
        e.type(QStringLiteral("七月有几天？"), QStringLiteral("b"));
        // The lower-case answer typed in is shown upper-case.
        QCOMPARE(e.window->Edit1->text(), QStringLiteral("B"));
        typeInto(e.window->Re2, QStringLiteral("七月有31天。"));
        e.window->SpeedButton4->click();

        // The id follows from the row below: US, chapter 010101 (a10), type 61 (a13), option count
        // 4 (a2_1) and serial 00001. The second question gets type 65 and serial 00002.
        const QString id = QStringLiteral("US01010161400001");
        // k3 reads '-' because no point was attached to this question.
        QCOMPARE(e.row(QStringLiteral("a2||' '||a2_1||' '||a10||' '||a13||' '||f1||' '||ifnull(k3,'-')"), id),
                 QStringLiteral("B 4 010101 61 2 -"));
        QCOMPARE(e.storedText(QStringLiteral("a15"), id), QStringLiteral("七月有几天？"));
        QCOMPARE(e.storedText(QStringLiteral("jx"), id), QStringLiteral("七月有31天。"));
        QCOMPARE(e.window->SavedCount(), 1);
        // Saving clears question, explanation and answer but keeps the option count, ready for a
        // question of the same shape.
        QVERIFY(e.window->Re1->toPlainText().isEmpty());
        QVERIFY(e.window->Re2->toPlainText().isEmpty());
        QVERIFY(e.window->Edit1->text().isEmpty());
        QCOMPARE(e.window->SE_Num->value(), 4);

        // The next question, without an explanation, under the next serial.
        e.chooseType(QStringLiteral("多项选择题"));
        e.type(QStringLiteral("Which?"), QStringLiteral("ac"));
        e.window->SpeedButton4->click();
        // The answer ac is stored upper-case, under the next serial.
        QCOMPARE(e.row(QStringLiteral("a2"), QStringLiteral("US01010165400002")), QStringLiteral("AC"));
        // Without an explanation, jx stays NULL rather than holding empty text.
        QVERIFY(e.bank.scalar(QStringLiteral("SELECT jx FROM tab_exer WHERE a1='US01010165400002'")).isNull());
        QCOMPARE(e.window->SavedCount(), 2);
        // After a save the type returns to the first entry, even though multiple choice was
        // chosen.
        QCOMPARE(e.window->ComboBox1->currentIndex(), 0);
        // Neither save put anything in a message box.
        QVERIFY(shell::Dialogs::log().isEmpty());
    }

    void checksInOrder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The rows follow the order of the checks. With everything empty the content message wins.
        // Blank text counts as empty. A blank answer is caught next, and the type is checked last;
        // type -1 leaves the combo with no choice.
        QTest::newRow("nothing") << ""
                                 << "" << -1 << "请填写试题内容！"
                                 << "Re1";
        QTest::newRow("blank text") << "   "
                                    << "A" << 0 << "请填写试题内容！"
                                    << "Re1";
        QTest::newRow("no answer") << "Q"
                                   << " " << -1 << "请填写试题答案！"
                                   << "Edit1";
        QTest::newRow("no type") << "Q"
                                 << "A" << -1 << "请选择题型！"
                                 << "ComboBox1";
    }

    void checksInOrder()
    {
        QFETCH(QString, text);
        QFETCH(QString, answer);
        QFETCH(int, type);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Entry e;
        e.window->ComboBox1->setCurrentIndex(type); // a change of type empties the answer, so it comes first
        e.type(text, answer);
        e.window->SpeedButton4->setFocus();
        // Each row ends in exactly one message box, which this queued Ok answers.
        shell::Dialogs::queueButton(QMessageBox::Ok);
        e.window->SpeedButton4->click();
        QCOMPARE(shell::Dialogs::log(), QStringList{QStringLiteral("提示|") + message});
        // Focus moves to the field the message is about.
        QCOMPARE(e.window->focusWidget()->objectName(), focus);
        QCOMPARE(e.added(), 0);
        QCOMPARE(e.window->Re1->toPlainText(), text); // kept for correcting
        QCOMPARE(e.window->SavedCount(), 0);
    }

    void subjectiveTypeLocksOneOptionAndAnswerOne()
    {
        // Adds a type named 简答 with code 74, which the window treats as subjective.
        Entry e(QStringLiteral("INSERT INTO tab_tx1 (A1,B1) VALUES (74,'简答')"));
        // The answer is typed first, so choosing the type afterwards has to overwrite it.
        e.type(QStringLiteral("Explain."), QStringLiteral("A"));
        e.chooseType(QStringLiteral("简答"));
        // The subjective type fixes one option and answer 1, and locks both fields.
        QCOMPARE(e.window->SE_Num->value(), 1);
        QCOMPARE(e.window->Edit1->text(), QStringLiteral("1"));
        QVERIFY(!e.window->SE_Num->isEnabled());
        QVERIFY(!e.window->Edit1->isEnabled());
        e.window->SpeedButton4->click();
        // The row keeps answer 1, one option and type code 74.
        QCOMPARE(e.row(QStringLiteral("a2||' '||a2_1||' '||a13"), QStringLiteral("US01010174100001")),
                 QStringLiteral("1 1 74"));
        // Cleared to the first type, which unlocks both and starts the answer afresh.
        QVERIFY(e.window->SE_Num->isEnabled());
        QVERIFY(e.window->Edit1->isEnabled());
        QVERIFY(e.window->Edit1->text().isEmpty());
        // Leaving 简答 for another type unlocks the answer and drops the forced 1.
        e.chooseType(QStringLiteral("简答"));
        e.chooseType(QStringLiteral("多项选择题"));
        QVERIFY(e.window->Edit1->isEnabled());
        QVERIFY(e.window->Edit1->text().isEmpty());
    }

    void pointsComeFromThePickerAndGoWithTheQuestion()
    {
        Entry e;
        // Adding points stays disabled until a chooser is set.
        QVERIFY(!e.window->BtnAddFg->isEnabled());
        QList<QStringList> offered;
        QList<QStringList> ticks = {{QStringLiteral("01010100002"), QStringLiteral("01010100001")},
                                    {QStringLiteral("01010100001"), QStringLiteral("02010100001")}};
        // The chooser records which ids the window passes in as already attached, and returns the
        // next prepared selection.
        e.window->setPointChooser([&](QWidget *, const QStringList &attached) {
            offered << attached;
            return ticks.takeFirst();
        });
        QVERIFY(e.window->BtnAddFg->isEnabled());
        e.window->BtnAddFg->click();
        e.window->BtnAddFg->click();
        // On the second click the chooser receives the first selection, in the order the first
        // call returned it.
        QCOMPARE(offered.last(), (QStringList{QStringLiteral("01010100002"), QStringLiteral("01010100001")}));
        // The second selection repeats 01010100001, which is listed only once, so three lines
        // remain. Each line is shown as group[point].
        QCOMPARE(itemTexts(e.window->ListBox1),
                 (QStringList{QStringLiteral("责任制[责任制的考核]"), QStringLiteral("责任制[责任制的内容]"),
                              QStringLiteral("订立[要约与承诺]")}));

        // Delete with nothing selected does nothing; on the second line it takes that point away.
        e.window->ListBox1->setFocus();
        // With no current row, Delete removes nothing.
        QTest::keyClick(e.window->ListBox1, Qt::Key_Delete);
        QCOMPARE(e.window->ListBox1->count(), 3);
        e.window->ListBox1->setCurrentRow(1);
        QTest::keyClick(e.window->ListBox1, Qt::Key_Delete);
        // ListBox2 holds the ids behind the lines; removing row 1 took 01010100001 out of both
        // lists.
        QCOMPARE(e.window->ListBox2(), (QStringList{QStringLiteral("01010100002"), QStringLiteral("02010100001")}));
        QCOMPARE(e.window->ListBox1->count(), 2);

        e.type(QStringLiteral("Q"), QStringLiteral("A"));
        e.window->SpeedButton4->click();
        // The two remaining points fill k3 and k4 in list order, and k5 stays NULL.
        QCOMPARE(e.row(QStringLiteral("k3||' '||k4||' '||ifnull(k5,'-')"), QStringLiteral("US01010161500001")),
                 QStringLiteral("01010100002 02010100001 -"));
        // After the save the two attached points read q=2, while the point removed before saving
        // reads 1.
        QCOMPARE(e.bank.scalar(QStringLiteral("SELECT group_concat(ftid||':'||q, ' ') FROM tab_rule")).toString(),
                 QStringLiteral("01010100001:1 01010100002:2 02010100001:2"));
        // Saving also empties both point lists.
        QCOMPARE(e.window->ListBox1->count(), 0);
        QVERIFY(e.window->ListBox2().isEmpty());
    }

    void tenPointsRefuseThePicker()
    {
        Entry e;
        int calls = 0;
        // Returns ten ids on every call and counts how often it is called.
        e.window->setPointChooser([&](QWidget *, const QStringList &) {
            ++calls;
            QStringList ten;
            for (int i = 0; i < 10; ++i)
                ten << QStringLiteral("0101010000%1").arg(i);
            return ten;
        });
        e.window->BtnAddFg->click();
        QCOMPARE(e.window->ListBox1->count(), 10);
        // With ten already listed, the next click shows the limit message instead of calling the
        // chooser.
        shell::Dialogs::queueButton(QMessageBox::Ok);
        e.window->BtnAddFg->click();
        QCOMPARE(calls, 1);
        QVERIFY(shell::Dialogs::log().value(0).startsWith(QStringLiteral("提示|试题对应考点最多为10条！")));
    }

    // Through the chapter browser's "试题录入": its total and the chapter's count grow by what was saved.
    void theBrowserCountsWhatWasSaved()
    {
        TestBank bank;
        // StartProgram runs against this bank's folder, so the menu file is copied into its pic
        // folder first.
        QDir(bank.appPath()).mkpath(QStringLiteral("pic"));
        QFile::copy(QStringLiteral(EXAMDESK_SOURCE_DIR "/data/main.menu"),
                    bank.appPath() + QStringLiteral("pic/main.menu"));
        shell::Desktop::setScreen(QSize(1024, 768));
        auto program = app::StartProgram(bank::Folders::portable(bank.appPath()));
        QVERIFY(program);
        ui::setPictureFolder(QStringLiteral(EXAMDESK_APPDIR "/pic"));
        bank::Dataset &kmmc = program->dm->Cn1Table_kmmc;
        bool entered = false;
        // Enters two questions, with answers A and B, on the default type and option count, and
        // records whether the window counted both saves.
        const auto enter = [&](QDialog &dialog) {
            auto &window = static_cast<TFrmInPut &>(dialog);
            QCOMPARE(window.Lb_cap->text(), QStringLiteral("试题录入 [第一节]"));
            for (const QString &answer : {QStringLiteral("A"), QStringLiteral("B")}) {
                typeInto(window.Re1, QStringLiteral("题目") + answer);
                typeInto(window.Edit1, answer);
                window.SpeedButton4->click();
            }
            entered = window.SavedCount() == 2;
        };
        const auto browse = [&](QDialog &dialog) {
            auto &browser = static_cast<practice::TFrmkmmc &>(dialog);
            browser.show();
            // The browser's total starts at 4 and must reach 6 after the two saves.
            QCOMPARE(browser.epNum_all->intValue(), 4);
            QVERIFY(kmmc.locate(QStringLiteral("C1"), QStringLiteral("010101")));
            // Selects the grid row of chapter 010101; recNo counts from 1 and grid rows from 0.
            browser.DBGrid1->selectRow(kmmc.recNo() - 1);
            // The entry window that SpeedButton5 opens is the next queued dialog. It enters the
            // questions, is closed and returns 0.
            shell::Dialogs::queue([&](QDialog &window) {
                enter(window);
                window.close();
                return 0;
            });
            browser.SpeedButton5->click();
            // After the window closes, the total grows by the two saves, and the dataset is still
            // on 010101 with C3 at 4.
            QCOMPARE(browser.epNum_all->intValue(), 6);
            QCOMPARE(kmmc.text(QStringLiteral("C1")), QStringLiteral("010101"));
            QCOMPARE(kmmc.text(QStringLiteral("C3")), QStringLiteral("4"));
        };
        // The first queued dialog is the chapter browser, which FSCommand lx opens from the start
        // window. browse runs inside it and queues the entry window in turn.
        shell::Dialogs::queue([&](QDialog &dialog) {
            browse(dialog);
            dialog.close();
            return 0;
        });
        program->start->ShockwaveFlash1FSCommand(QStringLiteral("lx"));
        QVERIFY(entered);
        // Both saves used type 61 with five options, which gives serials 00001 and 00002.
        QCOMPARE(bank.scalar(QStringLiteral("SELECT group_concat(a1, ' ') FROM tab_answ WHERE f1=2")).toString(),
                 QStringLiteral("US01010161500001 US01010161500002"));
    }

    void layoutFitsTheScreen_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QSize>("screen");
        QTest::newRow("compact") << "800" << QSize(800, 600);
        QTest::newRow("normal") << "1024" << QSize(1024, 768);
    }

    void layoutFitsTheScreen()
    {
        QFETCH(QString, mode);
        QFETCH(QSize, screen);
        // The mode string 800 picks the compact layout, and 1024 the large one. The window must
        // fit the matching screen size.
        pv().Screen = mode == QLatin1String("800") ? bank::ScreenMode::Compact : bank::ScreenMode::Large;
        Entry e;
        QVERIFY(e.window->width() <= screen.width() && e.window->height() <= screen.height());
        const QRect inside = e.window->rect();
        const QList<QWidget *> controls = {e.window->Re1,          e.window->Re2,          e.window->ComboBox1,
                                           e.window->SE_Num,       e.window->Edit1,        e.window->ListBox1,
                                           e.window->BtnAddFg,     e.window->SpeedButton4, e.window->SpeedButton3,
                                           e.window->SpeedButton1, e.window->SpeedButton2, e.window->SpeedButton7};
        for (QWidget *w : controls) {
            // Takes the control's rectangle in window coordinates, so its nesting inside layouts
            // does not matter.
            const QRect where(w->mapTo(e.window.get(), QPoint(0, 0)), w->size());
            // Each control must be visible, lie wholly inside the window, and be no smaller than
            // its minimum size hint.
            QVERIFY2(w->isVisible() && inside.contains(where), qPrintable(w->objectName()));
            QVERIFY2(w->width() >= w->minimumSizeHint().width() && w->height() >= w->minimumSizeHint().height(),
                     qPrintable(w->objectName()));
        }
        // The question box keeps at least 150 pixels of height in both modes.
        QVERIFY(e.window->Re1->height() >= 150);
    }
};

EXAMDESK_TEST_MAIN(TestEntryWindow)
#include "tst_entrywindow.moc"
