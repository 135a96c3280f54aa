/*
 * Tests question entry and editing against a fresh test bank in each case: how new ids get their
 * serials, the order of the entry checks, the counters a save updates, the point picker's lists
 * and limits, and how an edited question is loaded and saved back. Refused or failing saves are
 * checked by taking bankState before and after, which proves that nothing was written. init resets
 * the shared program values, because one case sets a subject number that would otherwise carry
 * over into the cases after it.
 */
#include "authoring/PointPicker.h"
#include "authoring/QuestionEditor.h"
#include "authoring/QuestionEntry.h"
#include "authoring/QuestionTypes.h"
#include "bank/domain/ProgramValues.h"
#include "bank/domain/Schema.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Database.h"
#include "bank/engine/Dataset.h"
#include "common/TestBank.h"
#include "common/TestMain.h"
#include "exam/PaperDraw.h"
#include "practice/PracticeSelection.h"
#include "practice/QuestionSet.h"

using namespace authoring;

namespace {

// A full RTF document with a bold group and escaped bytes. Stored blobs are compared with it byte
// for byte, so any re-encoding during a save would make those comparisons fail.
const QByteArray kText = QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0 SimSun;}}\\f0\\fs32 "
                                           "{\\b 7\\'d4\\'c2} has how many days?\\par A. 30\\par B. 31\\par}");
// A non-empty explanation. The editor tests also use it as a stem text.
const QByteArray kExplanation = QByteArrayLiteral("{\\rtf1\\ansi {\\i July} has 31 days.\\par}");
// RTF whose only content is whitespace and a paragraph break. The content check refuses it as
// question text, and a save stores it as a NULL explanation.
const QByteArray kEmptyRtf = QByteArrayLiteral("{\\rtf1\\ansi  \\par }");

// Builds a question that passes every entry check: chapter 010101, type 61, four options and
// answer B. The optional points become the question's attached points.
NewQuestion newQuestion(const QStringList &points = {})
{
    NewQuestion q;
    q.chapterCode = QStringLiteral("010101");
    q.textRtf = kText;
    q.explanationRtf = kExplanation;
    q.optionCount = 4;
    // The spaces stay in the answer here. The saved row holds plain "B", which shows that the save
    // trims the answer before storing it.
    q.answer = QStringLiteral(" b ").toUpper();
    q.typeCode = 61;
    q.typeName = QStringLiteral("单项选择题");
    q.points = points;
    return q;
}

// The values of one row, as text, for comparing a row before and after.
QStringList rowValues(bank::Database &db, const QString &sql, const QVariantList &values = {})
{
    // Each row is read column by column into one flat list. NULL becomes "<null>" so that it
    // cannot be confused with an empty string.
    bank::Statement read = db.prepare(sql);
    read.bindAll(values);
    QStringList out;
    while (read.step())
        for (int c = 0; c < read.columnCount(); ++c)
            out << (read.value(c).isNull() ? QStringLiteral("<null>") : read.value(c).toString());
    return out;
}

// Everything a save may touch.
QStringList bankState(bank::Database &db)
{
    // The blob columns go through hex(), so a change of a single byte shows up as a text
    // difference in the list comparison.
    return rowValues(db, QStringLiteral("SELECT * FROM tab_answ ORDER BY a1")) +
           rowValues(db, QStringLiteral("SELECT a1, hex(a15), hex(jx) FROM tab_exer ORDER BY a1")) +
           rowValues(db, QStringLiteral("SELECT A1, hex(a15) FROM tab_title ORDER BY A1")) +
           rowValues(db, QStringLiteral("SELECT C1, C3 FROM tab_kmmc ORDER BY C1")) +
           rowValues(db, QStringLiteral("SELECT ftid, q FROM tab_rule ORDER BY ftid")) +
           rowValues(db, QStringLiteral("SELECT id, q FROM tab_fgmc ORDER BY id"));
}

// Copies the editable fields of a loaded question into a QuestionEdit. A test can then change one
// field and save the rest unchanged.
QuestionEdit editOf(const EditedQuestion &q)
{
    return {q.id, q.textRtf, q.explanationRtf, q.stemRtf, q.optionCount, q.answer, q.typeName, q.points};
}

} // namespace

class TestAuthoring : public QObject
{
    Q_OBJECT

private slots:
    // SubjectNo is set in typeNameOutsideTheSubjectChangesNothing, so the global values must be
    // reset before every case.
    void init() { bank::pv() = bank::ProgramValues(); }

    // The next serial is one more than the highest serial among the existing ids. Below 1000 the
    // serial text is padded to five digits; from 1000 on it has four digits. For example, 998
    // gives 999, which is written as "00999".
    void serials_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<int>("next");
        QTest::addColumn<QString>("text");
        // An empty table starts the numbering at 1.
        QTest::newRow("first") << QStringList{} << 1 << "00001";
        QTest::newRow("999th") << QStringList{"US0101016100998", "US0101016100007"} << 999 << "00999";
        // At 999 the next serial is 1000, and its text "1000" has no padding.
        QTest::newRow("1000th") << QStringList{"US0101016100999"} << 1000 << "1000";
        QTest::newRow("9999th") << QStringList{"US010101619998"} << 9999 << "9999";
        // Only "US" followed by digits is ours: other ids that begin with U do not move the serial.
        QTest::newRow("foreign U ids") << QStringList{"U12349999", "USA0109999", "US01-19999", "UX0101019999"} << 1
                                       << "00001";
    }

    void serials()
    {
        QFETCH(QStringList, ids);
        QFETCH(int, next);
        QFETCH(QString, text);
        TestBank bank;
        auto db = bank.openDirect();
        for (const QString &id : ids)
            db->exec(QStringLiteral("INSERT INTO tab_answ (a1,a10,a13,f1) VALUES (?,'010101',61,2)"), {id});
        QCOMPARE(NextSerial(*db), next);
        QCOMPARE(SerialText(next), text);
        // The id is built as "US" + chapter 010101 + type 61 + option count 4 + serial text, so
        // serial 1 gives US01010161400001.
        QCOMPARE(NewQuestionId(QStringLiteral("010101"), 61, 4, next), QStringLiteral("US010101614") + text);
    }

    void savesAreNumberedOneAfterAnother()
    {
        // Each save in the session takes the next serial from the bank, which makes consecutive
        // saves get consecutive ids. SavedCount counts only the saves that succeeded.
        TestBank bank;
        auto db = bank.openDirect();
        EntrySession session;
        QCOMPARE(session.save(*db, newQuestion()).id, QStringLiteral("US01010161400001"));
        QCOMPARE(session.save(*db, newQuestion()).id, QStringLiteral("US01010161400002"));
        QCOMPARE(session.SavedCount, 2);
    }

    void refusesPastTheLastSerial()
    {
        TestBank bank;
        auto db = bank.openDirect();
        // Serial 9999 is already taken, so there is no serial left for a new question.
        db->exec(QStringLiteral("INSERT INTO tab_answ (a1,a10,a13,f1) VALUES ('US010101619999','010101',61,2)"));
        const QStringList before = bankState(*db);
        EntrySession session;
        const EntryResult result = session.save(*db, newQuestion());
        QVERIFY(!result.saved);
        QCOMPARE(result.notice.text, QStringLiteral("最多只能录入9999道题！"));
        QCOMPARE(result.notice.icon, Notice::Icon::Warning);
        // A refused save does not add to the session's count.
        QCOMPARE(session.SavedCount, 0);
        QCOMPARE(bankState(*db), before);
    }

    void checksInOrder_data()
    {
        // Each row corrects only the faults that come before its own. The notice therefore reports
        // the first failing check, in the order text, answer, type, and focus names the widget
        // that gets the focus.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // An answer made only of whitespace counts as missing.
        QTest::newRow("no text, no answer, no type") << kEmptyRtf << " " << false << "请填写试题内容！"
                                                     << "Re1";
        QTest::newRow("no answer, no type") << kText << " " << false << "请填写试题答案！"
                                            << "Edit1";
        QTest::newRow("no type") << kText << "A" << false << "请选择题型！"
                                 << "ComboBox1";
    }

    void checksInOrder()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, answer);
        QFETCH(bool, typed);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestBank bank;
        auto db = bank.openDirect();
        const QStringList before = bankState(*db);
        NewQuestion q = newQuestion();
        q.textRtf = text;
        q.answer = answer;
        if (!typed)
            q.typeCode.reset();
        const EntryResult result = SaveNewQuestion(*db, q);
        QVERIFY(!result.saved);
        QCOMPARE(result.notice.text, message);
        QCOMPARE(result.notice.focus, focus);
        QCOMPARE(bankState(*db), before);
    }

    // Two points under one group and heading, one of them named twice, and a point of the other subject.
    void savesQuestionWithItsCounters()
    {
        TestBank bank;
        auto db = bank.openDirect();
        // 01010100002 is listed twice but is stored once, in the position of its first appearance.
        // That gives k3 = 01010100002, k4 = 01010100001, k5 = 02010100001, and k6 stays NULL.
        const EntryResult result =
            SaveNewQuestion(*db, newQuestion({"01010100002", "01010100001", "01010100002", "02010100001"}));
        QVERIFY(result.saved);
        QCOMPARE(rowValues(*db, QStringLiteral("SELECT a2,a2_1,a10,a13,f1,k3,k4,k5,k6 FROM tab_answ WHERE a1=?"),
                           {result.id}),
                 (QStringList{"B", "4", "010101", "61", "2", "01010100002", "01010100001", "02010100001", "<null>"}));
        QCOMPARE(db->scalar(QStringLiteral("SELECT a15 FROM tab_exer WHERE a1=?"), {result.id}).toByteArray(), kText);
        QCOMPARE(db->scalar(QStringLiteral("SELECT jx FROM tab_exer WHERE a1=?"), {result.id}).toByteArray(),
                 kExplanation);
        // Every chapter above the question gains one, the chapters beside it none.
        QCOMPARE(
            rowValues(*db, QStringLiteral("SELECT C1, C3 FROM tab_kmmc ORDER BY C1")),
            (QStringList{"0", "5", "01", "4", "0101", "4", "010101", "3", "010102", "1", "02", "1", "020101", "1"}));
        // Each point the question names gains one, from 1 to 2, and the duplicated point also
        // gains only one.
        QCOMPARE(rowValues(*db, QStringLiteral("SELECT ftid, q FROM tab_rule ORDER BY ftid")),
                 (QStringList{"01010100001", "2", "01010100002", "2", "02010100001", "2"}));
        // A group or heading that two of the points share counts the question once.
        QCOMPARE(rowValues(*db, QStringLiteral("SELECT id, q FROM tab_fgmc ORDER BY id")),
                 (QStringList{"01", "1", "010101", "1", "02", "1", "020101", "1"}));
    }

    // An empty explanation is stored as NULL, and a question with no points leaves every point and
    // group counter as it was.
    void noPointAndNoExplanationWriteNothingOfThem()
    {
        TestBank bank;
        auto db = bank.openDirect();
        NewQuestion q = newQuestion();
        q.explanationRtf = kEmptyRtf;
        const EntryResult result = SaveNewQuestion(*db, q);
        QVERIFY(result.saved);
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM tab_answ WHERE a1=? AND coalesce(k3,k4,k5,k6,k7,k8,"
                                           "k9,k10,k11,k12) IS NULL"),
                            {result.id})
                     .toInt(),
                 1);
        QVERIFY(db->scalar(QStringLiteral("SELECT jx FROM tab_exer WHERE a1=?"), {result.id}).isNull());
        // UNION ALL keeps duplicate values. The result is the three unchanged tab_rule counts
        // followed by the four unchanged tab_fgmc counts.
        QCOMPARE(rowValues(*db, QStringLiteral("SELECT q FROM tab_rule UNION ALL SELECT q FROM tab_fgmc")),
                 (QStringList{"1", "1", "1", "0", "0", "0", "0"}));
    }

    // A subjective type name is accepted with an empty answer. The save stores answer "1" with one
    // option, which is why the id carries option count 1 after type 61.
    void subjectiveTypeStoresAnswerOne()
    {
        TestBank bank;
        auto db = bank.openDirect();
        NewQuestion q = newQuestion();
        q.typeName = QStringLiteral("案例分析");
        q.answer.clear();
        const EntryResult result = SaveNewQuestion(*db, q);
        QVERIFY(result.saved);
        QVERIFY(result.id.startsWith(QStringLiteral("US010101611")));
        QCOMPARE(rowValues(*db, QStringLiteral("SELECT a2, a2_1 FROM tab_answ WHERE a1=?"), {result.id}),
                 (QStringList{"1", "1"}));
    }

    // The last statement of the save fails: nothing of the question or its counters stays.
    void failingStatementRollsEverythingBack()
    {
        TestBank bank;
        auto db = bank.openDirect();
        // The trigger makes the last statement of the save, the tab_fgmc update, abort after the
        // earlier inserts have already run.
        db->execScript(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE UPDATE ON tab_fgmc BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
        const QStringList before = bankState(*db);
        EntrySession session;
        const EntryResult result = session.save(*db, newQuestion({"01010100001"}));
        QVERIFY(!result.saved);
        QCOMPARE(result.notice.text, QStringLiteral("保存试题出现错误！"));
        QCOMPARE(session.SavedCount, 0);
        QCOMPARE(bankState(*db), before);
        // After the failure the transaction is closed, not left open.
        QVERIFY(!db->inTransaction());
    }

    // A saved question must be reachable by the other parts of the program. It shows up in
    // New-mode practice of its parent chapter 0101, it is drawn at random for type 61 under 01,
    // and it can be put into a paper.
    void savedQuestionIsPractisedAndDrawn()
    {
        TestBank bank;
        bank::TDM1 dm(bank.appPath());
        const EntryResult result = SaveNewQuestion(dm.ADOCn1, newQuestion());
        QVERIFY(result.saved);

        QVERIFY(practice::LoadQuestionSet(
            dm, practice::ChapterPracticeSql(QStringLiteral("0101"), practice::PracticeMode::New)));
        QVERIFY(dm.Cn1Query_tm.locate(QStringLiteral("a1"), result.id));

        const QStringList drawn = exam::DrawRandomQuestions(dm, 61, 50, QStringLiteral("01"));
        QVERIFY(drawn.contains(result.id));
        // Creates the paper table that the insert writes to.
        dm.ADOCn1.execScript(bank::Schema::paperTableSql(QStringLiteral("tab_exam1")));
        QCOMPARE(exam::InsertPaperQuestions(dm.ADOCn1, QStringLiteral("tab_exam1"), {result.id}), 1);
    }

    // Subjective names set one option, answer "1" and a locked answer. A choice type empties the
    // answer in the entry window but keeps it in the editor. Names are matched whole: "案例分析" is
    // subjective, but the same name with an extra character is not.
    void typeChange_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("locked");
        QTest::newRow("entry, subjective") << "综合" << int(AuthoringWindow::Entry) << 1 << "1" << true;
        QTest::newRow("editor, subjective") << "计算" << int(AuthoringWindow::Editor) << 1 << "1" << true;
        QTest::newRow("entry, choice empties") << "单项选择题" << int(AuthoringWindow::Entry) << 4 << "" << false;
        QTest::newRow("editor, choice keeps") << "单项选择题" << int(AuthoringWindow::Editor) << 4 << "AC" << false;
        QTest::newRow("a longer name is no subjective one")
            << "案例分析题" << int(AuthoringWindow::Editor) << 4 << "AC" << false;
    }

    void typeChange()
    {
        QFETCH(QString, name);
        QFETCH(int, window);
        QFETCH(int, count);
        QFETCH(QString, answer);
        QFETCH(bool, locked);
        // The current fields start out locked. The choice rows expect the result to be unlocked,
        // so leaving a subjective type unlocks the answer.
        const AnswerFields fields = AnswerFieldsForType(name, {4, QStringLiteral("AC"), true}, AuthoringWindow(window));
        QCOMPARE(fields.optionCount, count);
        QCOMPARE(fields.answer, answer);
        QCOMPARE(fields.locked, locked);
    }

    void pickerListsRowsPointsAndTicks()
    {
        TestBank bank;
        auto db = bank.openDirect();
        // Two extra group rows are added, '0' and '0101'. Neither appears in the outline list
        // below.
        db->exec(QStringLiteral("INSERT INTO tab_fgmc (id,n,bh) VALUES ('0','总则',0), ('0101','节',9)"));
        QStringList rows;
        for (const OutlineRow &row : PickerOutlineRows(*db))
            rows << row.id + QLatin1Char('=') + row.name;
        QCOMPARE(rows, (QStringList{"01=安全", "010101=责任制", "02=合同", "020101=订立"}));

        const std::vector<PickerPoint> points = PickerPointsOfRow(*db, QStringLiteral("010101"));
        QCOMPARE(points.size(), size_t(2));
        QCOMPARE(points[0].title, QStringLiteral("责任制的内容"));
        // Gives one flag per shown point, telling whether that point is already attached. Only the
        // second shown point, 01010100002, is in the attached list.
        QCOMPARE(PreTickedPoints(points, {"02010100001", "01010100002"}), (std::vector<bool>{false, true}));
        // The label is the outline row's name followed by the point's title in brackets.
        QCOMPARE(PointLabel(*db, QStringLiteral("01010100001")), QStringLiteral("责任制[责任制的内容]"));
    }

    // At most seven points may be attached. With five attached, two ticks are accepted and three
    // are refused, and the refusal names the five already present.
    void pickerConfirm_data()
    {
        QTest::addColumn<QStringList>("attached");
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QString>("message");
        const QStringList five{"A1", "A2", "B1", "B2", "B3"};
        // Confirming with nothing ticked is refused, and a notice tells the user how to leave
        // instead.
        QTest::newRow("nothing ticked") << QStringList{} << QStringList{} << QStringList{}
                                        << "请选择对应考点，退出请按关闭按钮！";
        QTest::newRow("5 + 2") << five << QStringList{"C1", "C2"} << QStringList{"C1", "C2"} << "";
        QTest::newRow("5 + 3") << five << QStringList{"C1", "C2", "C3"} << QStringList{}
                               << "对应考点最多不能超过7条，已有考点5条！";
        // Two of the five are in the shown group and come pre-ticked: their ticks count as well.
        QTest::newRow("5 with 2 pre-ticked") << five << QStringList{"B1", "B2"} << QStringList{} << "";
        QTest::newRow("5 with 2 pre-ticked + 1")
            << five << QStringList{"B1", "B2", "C1"} << QStringList{} << "对应考点最多不能超过7条，已有考点5条！";
        // Ticking "a1" while "A1" is attached adds nothing, so the match ignores case. Only C1 is
        // added.
        QTest::newRow("an attached tick adds nothing")
            << QStringList{"A1"} << QStringList{"a1", "C1"} << QStringList{"C1"} << "";
    }

    void pickerConfirm()
    {
        QFETCH(QStringList, attached);
        QFETCH(QStringList, ticked);
        QFETCH(QStringList, added);
        QFETCH(QString, message);
        // The shown group lists every point ticked plus one left unticked.
        std::vector<PickerPoint> shown;
        std::vector<bool> ticks;
        // The ticks vector runs parallel to the shown points. Z9 is shown but left unticked, so
        // the result depends on the ticks and not on which points are shown.
        for (const QString &id : ticked + QStringList{"Z9"}) {
            shown.push_back({id, id});
            ticks.push_back(id != QLatin1String("Z9"));
        }
        const PickerChoice choice = ConfirmPicker(shown, ticks, attached);
        // A choice counts as accepted exactly when it carries no notice.
        QCOMPARE(choice.accepted, message.isEmpty());
        QCOMPARE(choice.added, added);
        QCOMPARE(choice.notice.text, message);
    }

    void tickedPointsAreAddedOnce()
    {
        // Ticked points are appended in order, skipping any already present without regard to case
        // (p1 against P1) and any repeated tick (the second P3).
        QCOMPARE(AddTickedPoints({"P1", "P2"}, {"P2", "P3", "p1", "P3", "P4"}), (QStringList{"P1", "P2", "P3", "P4"}));
        // The window decides whether a point limit is reported: nine points in the entry window
        // give no notice, while ten in the editor give a notice about the limit of ten.
        QVERIFY(OpenPickerNotice(9, AuthoringWindow::Entry).isEmpty());
        QVERIFY(
            OpenPickerNotice(10, AuthoringWindow::Editor).text.startsWith(QStringLiteral("试题对应知识点最多为10条")));
    }

    void editorLoadsTheQuestion()
    {
        TestBank bank;
        auto db = bank.openDirect();
        // The row stores answer C with three options under type 67. Type 67 is named in tab_tx1,
        // and that name is subjective.
        db->execScript(QStringLiteral(
            "INSERT INTO tab_tx1 (A1,B1) VALUES (67,'综合');"
            "INSERT INTO tab_answ (a1,a2,a2_1,a10,a13,k3,f1) VALUES ('S01010100000001A-1','C',3,'010101',67,"
            "'02010100001',0);"));
        db->exec(QStringLiteral("INSERT INTO tab_exer (a1,a15,jx) VALUES ('S01010100000001A-1',?,?)"),
                 {kText, kExplanation});
        // The stem row's id is the question id without its "-1" suffix. The loader finds the
        // shared stem through that id.
        db->exec(QStringLiteral("INSERT INTO tab_title (A1,a15) VALUES ('S01010100000001A',?)"), {kExplanation});
        const std::optional<EditedQuestion> q = LoadQuestionForEdit(*db, QStringLiteral("S01010100000001A-1"));
        QVERIFY(q);
        QCOMPARE(q->textRtf, kText);
        QCOMPARE(q->explanationRtf, kExplanation);
        QVERIFY(q->hasStem);
        QCOMPARE(q->stemRtf, kExplanation);
        QCOMPARE(q->typeName, QStringLiteral("综合"));
        // Because the type is subjective, the loaded answer is "1", with one option and a locked
        // answer, whatever the row stores.
        QCOMPARE(q->answer, QStringLiteral("1"));
        QCOMPARE(q->optionCount, 1);
        QVERIFY(q->answerLocked);
        QCOMPARE(q->points, QStringList{"02010100001"});
        QCOMPARE(q->pointLabels, QStringList{"订立[要约与承诺]"});
        // An unknown id gives an empty optional, not a blank question.
        QVERIFY(!LoadQuestionForEdit(*db, QStringLiteral("nope")));
    }

    // Q1 names three points and a stale k12; saved with two, the rest is emptied and the counts follow.
    void editorSavesPointsAndRecounts()
    {
        TestBank bank;
        auto db = bank.openDirect();
        // ecount starts as NULL, and 02010100001 already has a count of 2 because Q3 and now Q1
        // name it.
        db->exec(QStringLiteral("UPDATE tab_answ SET k5='02010100001', k12='stale', ecount=NULL WHERE a1='Q1'"));
        db->exec(QStringLiteral("UPDATE tab_rule SET q=2 WHERE ftid='02010100001'"));
        std::optional<EditedQuestion> q = LoadQuestionForEdit(*db, QStringLiteral("Q1"));
        QVERIFY(q);
        QCOMPARE(q->points.size(), 3);
        QuestionEdit edit = editOf(*q);
        edit.points = {"01010100001", "02010100001"};
        QVERIFY(SaveEditedQuestion(*db, edit).saved);
        // The coalesce gives 'cleared' only when k5 through k12 are all NULL, and that includes
        // the stale k12. ecount goes from NULL to 1.
        QCOMPARE(rowValues(*db, QStringLiteral("SELECT k3,k4,coalesce(k5,k6,k7,k8,k9,k10,k11,k12,'cleared'),ecount "
                                               "FROM tab_answ WHERE a1='Q1'")),
                 (QStringList{"01010100001", "02010100001", "cleared", "1"}));
        // 01010100002 lost its only question; 02010100001 is named by Q3 and Q1.
        QCOMPARE(rowValues(*db, QStringLiteral("SELECT ftid, q FROM tab_rule ORDER BY ftid")),
                 (QStringList{"01010100001", "1", "01010100002", "0", "02010100001", "2"}));

        // Naming the dropped point again raises its count back to 1, and this second save raises
        // ecount to 2.
        edit.points << QStringLiteral("01010100002");
        QVERIFY(SaveEditedQuestion(*db, edit).saved);
        QCOMPARE(db->scalar(QStringLiteral("SELECT q FROM tab_rule WHERE ftid='01010100002'")).toInt(), 1);
        QCOMPARE(db->scalar(QStringLiteral("SELECT ecount FROM tab_answ WHERE a1='Q1'")).toInt(), 2);
    }

    // The answer alone changed: the formatted texts go back byte for byte.
    void editorKeepsRichTextAsGiven()
    {
        TestBank bank;
        auto db = bank.openDirect();
        // Q2's texts are stored from the constants, so the comparisons after the save are byte for
        // byte.
        db->exec(QStringLiteral("INSERT INTO tab_exer (a1,a15,jx) VALUES ('Q2',?,?)"), {kText, kExplanation});
        QuestionEdit edit = editOf(*LoadQuestionForEdit(*db, QStringLiteral("Q2")));
        edit.answer = QStringLiteral("ABC");
        QVERIFY(SaveEditedQuestion(*db, edit).saved);
        QCOMPARE(db->scalar(QStringLiteral("SELECT a15 FROM tab_exer WHERE a1='Q2'")).toByteArray(), kText);
        QCOMPARE(db->scalar(QStringLiteral("SELECT jx FROM tab_exer WHERE a1='Q2'")).toByteArray(), kExplanation);
        QCOMPARE(db->scalar(QStringLiteral("SELECT a2 FROM tab_answ WHERE a1='Q2'")).toString(), QStringLiteral("ABC"));

        // Saving the empty RTF as the explanation stores NULL, the same as a new question does.
        edit.explanationRtf = kEmptyRtf;
        QVERIFY(SaveEditedQuestion(*db, edit).saved);
        QVERIFY(db->scalar(QStringLiteral("SELECT jx FROM tab_exer WHERE a1='Q2'")).isNull());
    }

    void stemEditShowsInEveryQuestionOfTheStem()
    {
        TestBank bank;
        auto db = bank.openDirect();
        // Both questions share the stem row S01010100000001A through their "-1" and "-2" suffixes.
        db->execScript(
            QStringLiteral("INSERT INTO tab_answ (a1,a2,a2_1,a10,a13,f1) VALUES "
                           "('S01010100000001A-1','A',4,'010101',61,0), ('S01010100000001A-2','B',4,'010101',61,0);"
                           "INSERT INTO tab_title (A1,a15) VALUES ('S01010100000001A','old stem');"));
        QuestionEdit edit = editOf(*LoadQuestionForEdit(*db, QStringLiteral("S01010100000001A-1")));
        edit.stemRtf = kExplanation;
        // The save updates the shared stem row rather than adding a new one. The second question
        // then loads the new stem, and tab_title still has one row.
        QVERIFY(SaveEditedQuestion(*db, edit).saved);
        QCOMPARE(LoadQuestionForEdit(*db, QStringLiteral("S01010100000001A-2"))->stemRtf, kExplanation);
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM tab_title")).toInt(), 1);
    }

    // Q4 is a subject-2 question: its types are those of tab_tx2, whatever subject the last exam was.
    void typeNameOutsideTheSubjectChangesNothing()
    {
        TestBank bank;
        auto db = bank.openDirect();
        db->exec(QStringLiteral("INSERT INTO tab_tx2 (A1,B1) VALUES (61,'单选题'), (65,'多选题')"));
        // The last subject is set to 1 on purpose. The type list still comes from tab_tx2, the
        // table of Q4's subject.
        bank::pv().SubjectNo = 1;
        std::optional<EditedQuestion> q = LoadQuestionForEdit(*db, QStringLiteral("Q4"));
        QVERIFY(q);
        QCOMPARE(q->types.size(), size_t(2));
        QCOMPARE(q->typeName, QStringLiteral("单选题"));

        const QStringList before = bankState(*db);
        QuestionEdit edit = editOf(*q);
        edit.answer = QStringLiteral("C");
        edit.points = {"02010100001"};
        // A type name from another subject, and a name that no table has, are both refused. Each
        // refusal shows the type notice and leaves the whole bank unchanged.
        for (const QString &name : {QStringLiteral("单项选择题"), QStringLiteral("新题型")}) {
            edit.typeName = name;
            const EditResult result = SaveEditedQuestion(*db, edit);
            QVERIFY(!result.saved);
            QCOMPARE(result.notice.text, QStringLiteral("请选择题型！"));
            QCOMPARE(bankState(*db), before);
        }
        edit.typeName = QStringLiteral("多选题");
        // A name from the question's own subject is accepted, and 多选题 maps to code 65.
        QVERIFY(SaveEditedQuestion(*db, edit).saved);
        QCOMPARE(db->scalar(QStringLiteral("SELECT a13 FROM tab_answ WHERE a1='Q4'")).toInt(), 65);
    }

    void failingEditRollsEverythingBack()
    {
        TestBank bank;
        auto db = bank.openDirect();
        // The trigger aborts the point-count update. The answer and text changes made before it
        // must be undone as well.
        db->execScript(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE UPDATE ON tab_rule BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
        const QStringList before = bankState(*db);
        QuestionEdit edit = editOf(*LoadQuestionForEdit(*db, QStringLiteral("Q1")));
        edit.answer = QStringLiteral("D");
        edit.textRtf = kText;
        const EditResult result = SaveEditedQuestion(*db, edit);
        QVERIFY(!result.saved);
        QCOMPARE(result.notice.text, QStringLiteral("保存试题出现错误！"));
        QCOMPARE(bankState(*db), before);
    }
};

EXAMDESK_TEST_MAIN(TestAuthoring)
#include "tst_authoring.moc"
