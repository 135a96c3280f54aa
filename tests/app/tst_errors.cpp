/*
 * Checks how errors become the fixed Chinese messages a candidate sees. ui::errorText maps bank
 * engine codes, file errors, schema and conversion errors and standard exceptions to texts that
 * never carry the engine's own words or numbers. connectFailureText gives each connect failure a
 * distinct text. showError and the reporter installed by ui::installErrorReporter put the text in
 * the message dialog while the engine's text goes to the log file. initTestCase installs the log
 * in a temporary folder before the reporter. cleanup empties the dialog queue and the dialog log
 * after each test.
 */
#include "bank/domain/StudyText.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/DbError.h"
#include "platform/shell/Application.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/Log.h"
#include "ui/ErrorText.h"
#include "ui/TFrmDlg.h"

#include <QFile>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

using bank::DbError;
using bank::FileError;

namespace {

// An object whose handler fails with the error it is given.
struct Throwing : QObject
{
    // Called for every QEvent::User, so a test must set it before posting or sending one.
    std::function<void()> fail;
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            fail();
        return QObject::event(e);
    }
};

} // namespace

class TestErrors : public QObject
{
    Q_OBJECT

    QTemporaryDir m_logDir;

    // Reads the whole log file named by shell::Log::filePath as UTF-8; the tests search it for the
    // engine text that the dialog leaves out.
    QString logText() const
    {
        QFile file(shell::Log::filePath());
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }

private slots:
    // The log goes in first, so the reporter installed next has a file to write into.
    void initTestCase()
    {
        shell::Log::install(m_logDir.path());
        ui::installErrorReporter();
    }

    // Uninstalls the log while m_logDir still exists; the folder goes away only when the test
    // object is destroyed.
    void cleanupTestCase() { shell::Log::uninstall(); }

    void cleanup()
    {
        shell::Dialogs::clearQueue();
        shell::Dialogs::clearLog();
    }

    // The low byte of a code picks the message, and extended codes add bits above it. Example: 5 |
    // 2 << 8 is 517, and it must give the same text as 5; 10 | 1 << 8 is 266 and gives the I/O
    // text. Codes without a text of their own, such as 1 and 21, fall back to the general bank
    // message.
    void engineErrorsInTheProgramsWords_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QString busy = QStringLiteral("题库正被其他程序使用，请稍后再试！");
        const QString io = QStringLiteral("读写题库文件时出错，请检查磁盘！");
        const QString other = QStringLiteral("操作题库时发生错误！");
        QTest::newRow("busy") << 5 << busy;
        QTest::newRow("locked") << 6 << busy;
        QTest::newRow("busy, extended code") << (5 | 2 << 8) << busy;
        QTest::newRow("read-only") << 8 << QStringLiteral("题库文件是只读的，无法保存！");
        QTest::newRow("I/O") << 10 << io;
        QTest::newRow("I/O on read, extended code") << (10 | 1 << 8) << io;
        QTest::newRow("corrupt") << 11 << QStringLiteral("题库文件已损坏！");
        QTest::newRow("full") << 13 << QStringLiteral("磁盘已满，无法保存！");
        QTest::newRow("cannot open") << 14 << QStringLiteral("无法打开题库文件！");
        QTest::newRow("constraint") << 19 << QStringLiteral("数据不符合题库的要求，未能保存！");
        QTest::newRow("unique constraint, extended code")
            << (19 | 8 << 8) << QStringLiteral("数据不符合题库的要求，未能保存！");
        QTest::newRow("not a database") << 26 << QStringLiteral("题库文件无法识别，可能已损坏！");
        QTest::newRow("no memory") << 7 << QStringLiteral("内存不足！");
        QTest::newRow("SQL error") << 1 << other;
        QTest::newRow("misuse") << 21 << other;
    }

    // Besides matching the table, the text must contain neither the engine's message nor the code
    // as a decimal number, for example neither "tab_plan" nor "517".
    void engineErrorsInTheProgramsWords()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        const QString engine = QStringLiteral("no such table: tab_plan");
        const QString text = ui::errorText(DbError(code, engine));
        QCOMPARE(text, message);
        QVERIFY(!text.contains(QStringLiteral("tab_plan")));
        QVERIFY(!text.contains(QString::number(code)));
    }

    void otherErrorsInTheProgramsWords_data()
    {
        QTest::addColumn<int>("kind"); // -1: not a file error
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << int(FileError::Kind::Missing) << "找不到文件“/p/data/bank.ini”！";
        QTest::newRow("empty file") << int(FileError::Kind::Empty) << "文件“/p/data/bank.ini”是空的！";
        QTest::newRow("read-only") << int(FileError::Kind::ReadOnly)
                                   << "无法写入“/p/data/bank.ini”，文件或文件夹是只读的！";
        QTest::newRow("full disk") << int(FileError::Kind::Full) << "磁盘已满，无法写入“/p/data/bank.ini”！";
        QTest::newRow("a folder in the file's place")
            << int(FileError::Kind::Folder) << "“/p/data/bank.ini”是一个文件夹，不是文件！";
        QTest::newRow("other file error") << int(FileError::Kind::Other) << "无法读写文件“/p/data/bank.ini”！";
    }

    void otherErrorsInTheProgramsWords()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        // The message names the path in full-width quotes and leaves out the system's own text.
        const FileError error(FileError::Kind(kind), QStringLiteral("/p/data/bank.ini"),
                              QStringLiteral("No such file or directory"));
        QCOMPARE(ui::errorText(error), message);

        // Schema and conversion errors share one text. A plain runtime_error and a null argument
        // get the general text, and bad_alloc gets the out-of-memory text.
        const QString schema = QStringLiteral("题库中的数据与本软件不符，无法完成操作！");
        QCOMPARE(ui::errorText(bank::SchemaError(QStringLiteral("tab_exam3 has no column A5"))), schema);
        QCOMPARE(ui::errorText(bank::ConversionError(QStringLiteral("1x"))), schema);
        QCOMPARE(ui::errorText(std::runtime_error("dataset Cn1Table_plan is being edited")),
                 QStringLiteral("发生错误！"));
        QCOMPARE(ui::errorText(std::bad_alloc()), QStringLiteral("内存不足！"));
        QCOMPARE(ui::errorText(nullptr), QStringLiteral("发生错误！"));
    }

    // None gives an empty text, and each other cause gives a non-empty text no other cause uses.
    // QVERIFY2 prints the repeated text if two causes share one.
    void everyConnectFailureHasItsOwnWords()
    {
        using F = bank::TDM1::ConnectFailure;
        QVERIFY(ui::connectFailureText(F::None).isEmpty());
        QStringList seen;
        for (F cause : {F::MissingSetting, F::MissingFile, F::EmptyFile, F::WrongKey, F::Damaged, F::ReadOnly,
                        F::DiskFull, F::Busy, F::FolderInPlace, F::Other}) {
            const QString text = ui::connectFailureText(cause);
            QVERIFY(!text.isEmpty());
            QVERIFY2(!seen.contains(text), qPrintable(text));
            seen << text;
        }
        // The folder standing in the bank file's place is named.
        QVERIFY(ui::connectFailureText(F::FolderInPlace, QStringLiteral("/p/data/ZOLQEB730618.db"))
                    .contains(QStringLiteral("（/p/data/ZOLQEB730618.db）")));
    }

    // showError with no parent shows the text of code 11, then a newline, then the extra line, on
    // icon page 2; the engine's own message goes only to the log file.
    void showErrorUsesTheMessageDialogAndLogsTheEngineText()
    {
        int icon = -1;
        shell::Dialogs::queue([&](QDialog &dialog) {
            icon = static_cast<ui::TFrmDlg &>(dialog).epNoteBook1->currentIndex();
            return 3;
        });
        ui::showError(nullptr, DbError(11, QStringLiteral("database disk image is malformed")),
                      QStringLiteral("程序将退出。"));
        QCOMPARE(shell::Dialogs::log(), QStringList{QStringLiteral("错误|题库文件已损坏！\n程序将退出。")});
        QCOMPARE(icon, 2);
        QVERIFY(logText().contains(QStringLiteral("database disk image is malformed")));
    }

    // While the box for the first error is up, its handler makes the same object fail again. The
    // second failure must be logged but not shown, so the dialog log holds one entry and the log
    // file holds both engine texts.
    void aStrayErrorIsShownOnceInTheProgramsWords()
    {
        Throwing target;
        target.fail = [] { throw DbError(13, QStringLiteral("database or disk is full")); };
        // While the first error's box is up, the same handler fails again (as a repaint would): logged, not shown.
        shell::Dialogs::queue([&target](QDialog &) {
            target.fail = [] { throw DbError(10, QStringLiteral("disk I/O error while the box is up")); };
            QEvent again(QEvent::User);
            // sendEvent delivers the event at once, inside the box's handler, so the second
            // failure happens while the first box is still open.
            QCoreApplication::sendEvent(&target, &again);
            return 3;
        });
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        // Only code 13 reaches the dialog, as the disk-full text.
        QCOMPARE(shell::Dialogs::log(), QStringList{QStringLiteral("错误|磁盘已满，无法保存！")});
        QVERIFY(logText().contains(QStringLiteral("database or disk is full")));
        QVERIFY(logText().contains(QStringLiteral("disk I/O error while the box is up")));

        // Once the box is gone, the next error is shown again.
        QVERIFY(!shell::Dialogs::hasQueued());
        shell::Dialogs::clearLog();
        // fail still throws code 10, as set inside the first handler, so the next box must show
        // the I/O text.
        shell::Dialogs::queueResult(3);
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        QCOMPARE(shell::Dialogs::log(), QStringList{QStringLiteral("错误|读写题库文件时出错，请检查磁盘！")});
    }
};

// The offscreen platform is used unless the caller already chose one.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    shell::Application app(argc, argv);
    shell::Application::setUpChinese(app);
    TestErrors tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_errors.moc"
