/*
 * Tests exporting an exam paper to an .odt document, read back paragraph by paragraph. init gives
 * each test a fresh bank, resets the global program values, points the documents folder into the
 * bank's path, removes the write limit and clears the desktop's opened list and the dialog log. A
 * test fills a paper table through makePaper, calls exam::ExportPaper directly or presses the
 * buttons of a review window opened by exam::ReviewPaper, then checks the dialog log, the paths in
 * shell::Desktop::opened() and the paragraphs odt::paragraphs reads from them. cleanup undoes the
 * global settings and releases the database before the bank that opened it.
 */
#include "bank/domain/ProgramValues.h"
#include "bank/domain/Schema.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Database.h"
#include "common/OdtText.h"
#include "common/TestBank.h"
#include "common/TestMain.h"
#include "exam/PaperExport.h"
#include "exam/TypeHeadings.h"
#include "exam/win/ExamView.h"
#include "exam/win/ExportPaper.h"
#include "exam/win/MockExam.h"
#include "exam/win/TFrmExam.h"
#include "platform/documents/DocumentFiles.h"
#include "platform/shell/Desktop.h"
#include "platform/shell/Dialogs.h"
#include "ui/Pictures.h"
#include "ui/TFrmProgress.h"
#include "ui/WindowOpeners.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace {

// Paper table every test exports; the INSERT in makePaper names tab_exam1 literally, so the two
// must change together.
const QString kPaper = QStringLiteral("tab_exam1");
// Expected as the document's first paragraph and as its file name plus ".odt" in the documents
// folder.
const QString kTitle = QStringLiteral("2026年12月13日科目一[1]");
// The single dialog log entry every failed export must leave, whatever the cause.
const QString kFailure = QStringLiteral("警告|导出试题发生错误，请退出后重试！");

// One question of the paper, written by makePaper as one tab_exam1 row plus its text in tab_exer.
struct PaperRow
{
    QString id;
    int type;
    QString answer;
    // A QVariant so a test can give a null explanation or an empty byte array, and compare what
    // each produces.
    QVariant explanation;
    QStringList points; // K3, K4, ...
};

// A paper table holding the rows, each question with its text "题目 " + id in the bank (a text given in `texts`
// instead where it names the id).
void makePaper(bank::Database &db, const QList<PaperRow> &rows, const QHash<QString, QByteArray> &texts = {})
{
    // The table is created from the shared schema, so its columns match what the export reads.
    db.exec(bank::Schema::paperTableSql(kPaper));
    for (const PaperRow &row : rows) {
        QVariantList points;
        // Pads or cuts the points to exactly ten values, one per column K3 to K12; missing ones go
        // in as nulls and any past the tenth are dropped.
        for (int i = 0; i < 10; ++i)
            points << (i < row.points.size() ? QVariant(row.points.at(i)) : QVariant());
        // Four fixed columns plus ten point columns, hence fourteen placeholders.
        db.exec(QStringLiteral("INSERT INTO tab_exam1 (A1,A13,A2,jx,K3,K4,K5,K6,K7,K8,K9,K10,K11,K12) "
                               "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                QVariantList{row.id, row.type, row.answer, row.explanation} + points);
        // INSERT OR REPLACE keeps one text per id; the default text is UTF-8 bytes, which the
        // export shows as "题目 " followed by the id.
        db.exec(QStringLiteral("INSERT OR REPLACE INTO tab_exer (a1,a15) VALUES (?,?)"),
                {row.id, texts.value(row.id, QString(QStringLiteral("题目 ") + row.id).toUtf8())});
    }
}

} // namespace

// Each slot runs between init and cleanup, so no bank, folder or program value carries over
// between tests.
class TestPaperExport : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The review window of the button test needs its pictures.
        ui::setPictureFolder(QStringLiteral(EXAMDESK_APPDIR "/pic"));
        // Reset so the SubjectNo values set by reviewExportsItsPaper do not reach later tests.
        bank::pv() = bank::ProgramValues();
        m_bank = std::make_unique<TestBank>();
        m_db = m_bank->openDirect();
        // The app path is joined to the folder name directly, with no separator added here.
        m_folder = m_bank->appPath() + QStringLiteral("文档");
        documents::setDocumentsFolder(m_folder);
        // -1 is the value init and cleanup restore; failureLeavesNoFile sets 64 to make a write
        // fail partway through.
        documents::setWriteLimit(-1);
        shell::Desktop::setRecordOnly(true);
        shell::Desktop::clearOpened();
        shell::Dialogs::clearLog();
    }
    void cleanup()
    {
        // Drops the exportPaper opener, whose lambda holds a reference to a TDM1 that lives only
        // inside reviewExportsItsPaper.
        ui::openers() = ui::WindowOpeners();
        shell::Dialogs::clearQueue();
        documents::setDocumentsFolder(QString());
        documents::setWriteLimit(-1);
        // The database goes before the bank that opened it, the reverse of init.
        m_db.reset();
        m_bank.reset();
    }

    // The review's "生成文档" exports its own paper under the subject it was opened for, whatever type table is
    // selected by the time the button is pressed.
    void reviewExportsItsPaper()
    {
        // A subject-two type row for 61 whose name and counts differ from subject one's, so the
        // heading shows which subject the export used.
        m_db->exec(QStringLiteral("INSERT INTO tab_tx2 (A1,B1,B2,B3,time) VALUES (61,'单选题',60,1,1)"));
        makePaper(*m_db, {{"S00000000001", 61, "A", QVariant(), {}}});
        bank::TDM1 dm(m_bank->appPath());
        // The review's export goes through dm's ADOCn1 connection instead of m_db.
        ui::openers().exportPaper = [&dm](QWidget *owner, const QString &table, const QString &title, int subject) {
            exam::ExportPaper(dm.ADOCn1, owner, table, title, subject);
        };
        // The subject in effect when the review opens; the queued handler changes it before any
        // button is pressed.
        bank::pv().SubjectNo = 2;
        // Runs when the review dialog is shown: it switches to subject one and type table 1, then
        // clicks the two buttons, and 0 becomes the dialog's result.
        shell::Dialogs::queue([&dm](QDialog &dialog) {
            auto &window = static_cast<exam::TFrmExam &>(dialog);
            window.show();
            bank::pv().SubjectNo = 1;
            dm.SelectTypeTable(1);
            window.view()->epEfTrBtn10->click();
            window.view()->epEfTrBtn7->click();
            return 0;
        });
        exam::ReviewPaper(dm, kPaper, kTitle, 1, QStringLiteral("0:30:00"), nullptr);
        QCOMPARE(shell::Dialogs::log(), QStringList());
        // The heading built from the tab_tx2 row shows the export kept subject two, not the
        // subject selected inside the handler.
        QCOMPARE(odt::paragraphs(shell::Desktop::opened().value(0)).mid(0, 5),
                 (QStringList{kTitle, "", "", "一、单选题[共60题，每题1分，总计60分]", "1、题目 S00000000001"}));
    }

    // Each row gives a section number, a type code and the full heading expected under subject
    // one.
    void headings_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("heading");
        QTest::newRow("first type") << 1 << 61 << "一、单项选择题[共40题，每题1分，总计40分]";
        // Five questions at 2.5 marks each give a total of 12.5, so fractions must print
        // unrounded.
        QTest::newRow("marks with a fraction") << 3 << 66 << "三、案例分析题[共5题，每题2.5分，总计12.5分]";
        // A type code subject one has no row for still gets a heading, with a placeholder name and
        // zeros.
        QTest::newRow("type without a row") << 2 << 64 << "二、未知题型[共0题，每题0分，总计0分]";
        QTest::newRow("ninth") << 9 << 65 << "九、多项选择题[共20题，每题2分，总计40分]";
    }
    void headings()
    {
        QFETCH(int, section);
        QFETCH(int, code);
        QFETCH(QString, heading);
        QCOMPARE(exam::ExportHeading(section, exam::TypeHeadings::readSubject(*m_db, 1), code), heading);
    }

    // The whole document, read back from the written file: headings at the first question of each type, a
    // case's stem before each of its questions, the answers on a new page; a question of type 64 has no answer
    // line, one without explanation and points only its number and answer line, and three points give label
    // lines of one, two and three labels, each followed by the point's text.
    void wholePaperInOrder()
    {
        // Gives chapter 0101 a name, the case its stem and one point's rule a text, all of which
        // the expected answers quote.
        m_db->execScript(QStringLiteral("INSERT INTO tab_fgmc (id,n,bh) VALUES ('0101','第一章',9);"
                                        "INSERT INTO tab_title (A1,a15) VALUES ('CASE000000000001','案例背景');"
                                        "UPDATE tab_rule SET n='责任制要点' WHERE ftid='01010100001';"));
        // The second point's surrounding spaces still resolve to its label; the case's -2 row is
        // inserted before -1, yet the expected output lists -1 first.
        makePaper(*m_db, {{"S00000000001", 61, "A", "解析一", {"01010100001", " 01010100002 ", "02010100001"}},
                          {"T64000000001", 64, "1", QVariant(), {}},
                          {"CASE000000000001-2", 66, "C", QVariant(), {}},
                          {"CASE000000000001-1", 66, "AB", QByteArray(), {QString(), "01010100001"}}});
        exam::ExportPaper(*m_db, nullptr, kPaper, kTitle, 1);

        QCOMPARE(shell::Dialogs::log(), QStringList());
        // The progress form is left showing the export's message once the export returns.
        QCOMPARE(ui::FrmProgress()->Label1->text(), QStringLiteral("正在导出试卷，请等待..."));
        QCOMPARE(shell::Desktop::opened(), QStringList{m_folder + u'/' + kTitle + QStringLiteral(".odt")});
        // The "\f" opens the answers on a new page; each label line repeats the labels before it
        // and adds the next one.
        const QStringList expected = {kTitle,
                                      "",
                                      "",
                                      "一、单项选择题[共40题，每题1分，总计40分]",
                                      "1、题目 S00000000001",
                                      "二、未知题型[共0题，每题0分，总计0分]",
                                      "2、题目 T64000000001",
                                      "三、案例分析题[共5题，每题2.5分，总计12.5分]",
                                      "案例背景",
                                      "3、题目 CASE000000000001-1",
                                      "案例背景",
                                      "4、题目 CASE000000000001-2",
                                      "\f答案：",
                                      "",
                                      "",
                                      "第1题",
                                      "试题答案：A",
                                      "试题解析：",
                                      "解析一",
                                      "考点：",
                                      "第一章 责任制的内容  ；",
                                      "责任制要点",
                                      "第一章 责任制的内容  ；第一章 责任制的考核；",
                                      "",
                                      "第一章 责任制的内容  ；第一章 责任制的考核；要约与承诺；",
                                      "",
                                      "第2题",
                                      "第3题",
                                      "试题答案：AB",
                                      "第4题",
                                      "试题答案：C",
                                      ""};
        QCOMPARE(odt::paragraphs(shell::Desktop::opened().value(0)), expected);
    }

    // The headings come from the subject the paper was drawn for: a paper of a single type gets one heading, "一、".
    void singleTypeUnderItsSubject()
    {
        // A subject-two type 65: thirty questions at two marks give the total of 60 in the
        // heading.
        m_db->exec(QStringLiteral("INSERT INTO tab_tx2 (A1,B1,B2,B3,time) VALUES (65,'不定项选择题',30,2,1)"));
        makePaper(*m_db, {{"M00000000001", 65, "AB", QVariant(), {}}, {"M00000000002", 65, "B", QVariant(), {}}});
        exam::ExportPaper(*m_db, nullptr, kPaper, kTitle, 2);
        const QStringList text = odt::paragraphs(shell::Desktop::opened().value(0));
        QCOMPARE(text.mid(3, 3), (QStringList{"一、不定项选择题[共30题，每题2分，总计60分]", "1、题目 M00000000001",
                                              "2、题目 M00000000002"}));
        // Every heading contains "题[共", so this counts headings: two questions of one type give
        // one.
        QCOMPARE(text.filter(QStringLiteral("题[共")).size(), 1);
    }

    // Question texts are rich text: their paragraphs and formatting arrive as they are; a text that shows nothing
    // adds nothing, though the stem's own paragraph stays.
    void richTextsInsertedDirectly()
    {
        // A stem whose rich text shows nothing; the expected output keeps an empty paragraph in
        // its place.
        m_db->exec(QStringLiteral("INSERT INTO tab_title (A1,a15) VALUES ('CASE000000000002',?)"),
                   {QByteArrayLiteral("{\\rtf1 }")});
        makePaper(*m_db, {{"CASE000000000002-1", 66, "A", QVariant(), {}}},
                  {{"CASE000000000002-1", QByteArrayLiteral("{\\rtf1\\ansi {\\b Bold}\\u39064?\\par second}")}});
        exam::ExportPaper(*m_db, nullptr, kPaper, kTitle, 1);
        const QString path = shell::Desktop::opened().value(0);
        // The question number joins the first paragraph of the rich text, and its second paragraph
        // follows as a paragraph of its own.
        QCOMPARE(odt::paragraphs(path).mid(3, 4),
                 (QStringList{"一、案例分析题[共5题，每题2.5分，总计12.5分]", "", "1、Bold题", "second"}));
        // Bold survives as an ODF font-weight attribute in the document's content.
        QVERIFY(odt::entry(path, QStringLiteral("content.xml")).contains("fo:font-weight=\"bold\""));
    }

    void exportingTwiceGivesTwoFiles()
    {
        makePaper(*m_db, {{"S00000000001", 61, "A", QVariant(), {}}});
        exam::ExportPaper(*m_db, nullptr, kPaper, kTitle, 1);
        // The second export of the same title must not overwrite the first file.
        exam::ExportPaper(*m_db, nullptr, kPaper, kTitle, 1);
        const QStringList opened = shell::Desktop::opened();
        QCOMPARE(opened.size(), 2);
        QVERIFY(opened.at(0) != opened.at(1));
        QCOMPARE(odt::filesIn(m_folder).size(), 2);
        QCOMPARE(odt::paragraphs(opened.at(1)), odt::paragraphs(opened.at(0)));
    }

    // Whatever fails, the candidate is told in a warning box, nothing is opened and no file is left.
    void failureLeavesNoFile_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("paper table missing") << "table";
        QTest::newRow("documents folder cannot be made") << "folder";
        QTest::newRow("write fails halfway") << "write";
    }
    void failureLeavesNoFile()
    {
        QFETCH(QString, failure);
        makePaper(*m_db, {{"S00000000001", 61, "A", "解析", {"01010100001"}}});
        QString paper = kPaper;
        // Made up front so odt::filesIn has a folder to list in every case.
        QVERIFY(QDir().mkpath(m_folder));
        if (failure == u"table") {
            paper = QStringLiteral("tab_exam2");
        } else if (failure == u"folder") {
            // A plain file where the documents folder should be, so creating that folder fails;
            // the file stays after blocker closes.
            QFile blocker(m_folder + QStringLiteral("/占位"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            documents::setDocumentsFolder(blocker.fileName());
        } else {
            documents::setWriteLimit(64);
        }
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Records the message box's icon and closes it with Ok.
        shell::Dialogs::queue([&icon](QDialog &dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(&dialog))
                icon = box->icon();
            return int(QMessageBox::Ok);
        });
        exam::ExportPaper(*m_db, nullptr, paper, kTitle, 1);
        QCOMPARE(shell::Dialogs::log(), QStringList{kFailure});
        QCOMPARE(icon, QMessageBox::Warning);
        QCOMPARE(shell::Desktop::opened(), QStringList());
        // Only the blocker may be left behind, and only in the folder case.
        QCOMPARE(odt::filesIn(m_folder), failure == u"folder" ? QStringList{QStringLiteral("占位")} : QStringList());
        // The failed export must leave the paper table's single row in place.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM tab_exam1")).toInt(), 1);
    }

private:
    std::unique_ptr<TestBank> m_bank;
    std::unique_ptr<bank::Database> m_db;
    QString m_folder;
};

// Runs the slots of TestPaperExport as this test executable's entry.
EXAMDESK_TEST_MAIN(TestPaperExport)
#include "tst_paperexport.moc"
