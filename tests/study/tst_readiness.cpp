/*
 * Tests how readiness is built from the answer history: the exam day taken from the plan, averages
 * of exam-day recall per point and outline entry, kept memory states against a replay of the
 * history, the percent and band cut-offs, the focus list, and the smart review's picks and opening
 * order. Every test runs on a clock fixed by init and released by cleanup. Most tests build a
 * fresh TestBank and TDM1 and write straight into its ADOCn1 database. The helpers below write
 * history rows and turn results into comparable strings or id lists.
 */
#include "bank/domain/TDM1.h"
#include "bank/engine/Clock.h"
#include "bank/engine/Database.h"
#include "bank/engine/Dataset.h"
#include "common/TestBank.h"
#include "common/TestMain.h"
#include "practice/ReviewQueue.h"
#include "study/AnswerRecording.h"
#include "study/Readiness.h"

using namespace bank;
using namespace study;

namespace {

// The clock is fixed at 18:00 on this day, so history rows written at noon any whole number of
// days back always lie before now.
const QDate kToday(2026, 12, 13);

// One answer of the history, given at noon `daysAgo` days before today, written straight into the history: the
// kept memory is then made again from it.
void answered(Database &db, const QString &id, int daysAgo, bool right)
{
    // The timestamp is noon of the day `daysAgo` before kToday. Seconds and source are the same
    // for every row because only the time and the outcome matter here.
    db.exec(
        QStringLiteral("INSERT INTO tab_hist (a1,t,ans,ok,secs,src) VALUES (?,?,?,?,10,1)"),
        {id, QDateTime(kToday.addDays(-daysAgo), QTime(12, 0)).toSecsSinceEpoch(), QStringLiteral("A"), right ? 1 : 0});
    // Dropping the model row means the next read has no current model's mark, so ReadMemoryBook
    // rebuilds the states and includes the row just inserted.
    db.exec(QStringLiteral("DELETE FROM tab_recall_model"));
}

// Each state is printed to 12 significant digits and the lines are sorted by id, so two books give
// the same string only when every id, stability, difficulty and last day agree, whatever the
// iteration order.
QString dump(const MemoryBook &book)
{
    QStringList lines;
    for (const auto &[id, state] : book.states)
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(QString::fromStdString(id))
                     .arg(state.stability, 0, 'g', 12)
                     .arg(state.difficulty, 0, 'g', 12)
                     .arg(state.lastDay);
    lines.sort();
    lines << QStringLiteral("first %1/%2").arg(book.rightFirst).arg(book.firstAnswers);
    return lines.join(QLatin1Char('\n'));
}

// Feeds the answers through NextMemoryState in list order, on Julian day numbers. This gives the
// recall the database path should reach, computed without the database.
double replayed(const QList<std::pair<int, bool>> &answers, const QDate &on)
{
    MemoryState state;
    for (const auto &[daysAgo, right] : answers)
        state = NextMemoryState(state, kToday.addDays(-daysAgo).toJulianDay(), right);
    return RecallOn(state, on.toJulianDay());
}

// Keeps the pick order so tests can check ranking as well as membership.
QStringList ids(const std::vector<practice::ReviewPick> &picks)
{
    QStringList out;
    for (const practice::ReviewPick &p : picks)
        out << p.id;
    return out;
}

} // namespace

class TestReadiness : public QObject
{
    Q_OBJECT

private slots:
    void init() { Clock::setFixed(QDateTime(kToday, QTime(18, 0))); }
    // A null QDateTime releases the fixed clock, so no test leaks its time into the next.
    void cleanup() { Clock::setFixed(QDateTime()); }

    // A stored date or date-time today or later is taken as given. A past, empty or unparseable
    // value falls back to today.
    void theExamDayIsThePlansUnlessPastOrUnset_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("set") << "2027-06-01" << QDate(2027, 6, 1);
        QTest::newRow("with a time") << "2027-06-01 09:00:00" << QDate(2027, 6, 1);
        QTest::newRow("today") << "2026-12-13" << kToday;
        QTest::newRow("past") << "2025-06-01" << kToday;
        QTest::newRow("unset") << "" << kToday;
        QTest::newRow("not a date") << "next June" << kToday;
    }
    void theExamDayIsThePlansUnlessPastOrUnset()
    {
        QFETCH(QString, stored);
        QFETCH(QDate, expected);
        TestBank bank;
        TDM1 dm(bank.appPath());
        dm.ADOCn1.exec(QStringLiteral("UPDATE tab_plan SET ExamDate=?"), {stored});
        QCOMPARE(ExamDay(dm.ADOCn1, kToday), expected);
    }

    // Points and outline entries average their questions' recall on the exam day; a question never answered counts
    // at the share of right first answers, and a voided question not at all.
    void readinessAveragesTheQuestionsOfEachEntry()
    {
        TestBank bank;
        TDM1 dm(bank.appPath());
        Database &db = dm.ADOCn1;
        // With no history the prior is 0.5, the value for zero first answers, so an entry of only
        // unanswered questions averages 0.5.
        QCOMPARE(ReadReadiness(db, kToday).ofPoint(QStringLiteral("01010100001")), 0.5); // nothing answered yet

        answered(db, QStringLiteral("Q1"), 10, true);
        answered(db, QStringLiteral("q1"), 3, true); // ids match whatever their case
        answered(db, QStringLiteral("Q3"), 5, false);
        answered(db, QStringLiteral("Q2"), 1, false);
        // First answers are Q1 right, Q3 wrong and Q2 wrong (q1 is Q1 again). That gives 1 of 3
        // and a prior of (1+1)/(3+2) = 0.4.
        const MemoryBook book = ReadMemoryBook(db);
        QCOMPARE(book.firstAnswers, 3);
        QCOMPARE(book.rightFirst, 1);
        QCOMPARE(book.prior(), 0.4);

        const Readiness r = ReadReadiness(db, kToday);
        QCOMPARE(r.examDay, QDate(2027, 6, 1));
        const double q1 = replayed({{10, true}, {3, true}}, r.examDay);
        const double q3 = replayed({{5, false}}, r.examDay);
        QVERIFY(q1 > q3);
        // Each of these points has a single answered question, so its average must equal that
        // question's replayed recall exactly.
        QCOMPARE(r.ofPoint(QStringLiteral("01010100001")), q1);
        QCOMPARE(r.ofPoint(QStringLiteral("01010100002")), q1);
        QCOMPARE(r.ofPoint(QStringLiteral("02010100001")), q3);
        // Q1 names two points of group 010101 and counts there once; Q2 names no point.
        QCOMPARE(r.ofOutline(QStringLiteral("010101")), q1);
        QCOMPARE(r.ofOutline(QStringLiteral("01")), q1);
        QCOMPARE(r.ofOutline(QStringLiteral("020101")), q3);

        // Q5 is active and unanswered, so it counts at the prior 0.4. Q6 has f1=1 and is left out,
        // so the point averages (q3+0.4)/2. `r` was read before this insert and is still used
        // below.
        db.exec(QStringLiteral("INSERT INTO tab_answ (a1,a2,a2_1,k3,a10,a13,f1) VALUES "
                               "('Q5','A',4,'02010100001','020101',61,0), ('Q6','B',4,'02010100001','020101',61,1)"));
        QCOMPARE(*ReadReadiness(db, kToday).ofPoint(QStringLiteral("02010100001")), (q3 + 0.4) / 2);
        // A point with no questions gives an empty optional, not zero.
        QVERIFY(!r.ofPoint(QStringLiteral("99999999999")));
    }

    // Answers recorded over several days move the kept memory exactly as replaying the history does; kept states of
    // another model are made again from the history when read.
    void theKeptMemoryIsTheHistorysReplay()
    {
        TestBank bank;
        TDM1 dm(bank.appPath());
        Database &db = dm.ADOCn1;
        QVERIFY(ReadMemoryBook(db).states.empty()); // keeps the current model's mark
        dm.Cn1Query_tm.setQuery(QStringLiteral("SELECT * FROM tab_answ ORDER BY a1"), {}, QStringLiteral("tab_answ"));
        dm.Cn1Query_tm.open();
        // "Qn X" answers question Qn with letters X; "+n" moves the clock n days on. The first
        // answers to Q1, Q2 and Q3 must give 2 right of 3.
        const char *steps[] = {"Q1 A", "Q2 C", "Q3 C", "+3", "Q1 B", "Q2 ABD", "+1", "Q1 A", "Q1 C", "+20", "q1 A"};
        for (const char *step : steps) {
            const QString s = QString::fromLatin1(step);
            if (s.startsWith(QLatin1Char('+'))) {
                // 86400 seconds per day.
                Clock::advance(s.mid(1).toInt() * 86400);
                dm.Cn1Query_tm.close(); // a new run: every answer counts again
                // Clearing e2_1 on every row starts a new run, so repeated answers are counted
                // again, as the check on `counted` needs.
                db.exec(QStringLiteral("UPDATE tab_answ SET e2_1=''"));
                dm.Cn1Query_tm.open();
                continue;
            }
            QVERIFY(
                dm.Cn1Query_tm.locate(QStringLiteral("a1"), s.section(QLatin1Char(' '), 0, 0), Qt::CaseInsensitive));
            QVERIFY(study::RecordQuestionAnswer(dm, dm.Cn1Query_tm, s.section(QLatin1Char(' '), 1)).counted);
        }
        const QString kept = dump(ReadMemoryBook(db));
        QCOMPARE(kept, dump(ReplayHistory(db)));
        QVERIFY(kept.contains(QStringLiteral("first 2/3")));

        // Garbled stabilities and a wrong version mimic states kept by another model. The read
        // must rebuild them from the history and store the current version. The second read shows
        // the rebuilt states were written back unchanged.
        db.execScript(QStringLiteral("UPDATE tab_recall SET s=99; UPDATE tab_recall_model SET version=0"));
        QCOMPARE(dump(ReadMemoryBook(db)), kept);
        QCOMPARE(bank.scalar(QStringLiteral("SELECT version FROM tab_recall_model")).toInt(), kRecallModelVersion);
        QCOMPARE(dump(ReadMemoryBook(db)), kept);
    }

    void bandsAndPercentages_data()
    {
        QTest::addColumn<double>("recall");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("band");
        QTest::newRow("0") << 0.0 << 0 << int(ReadinessBand::Red);
        QTest::newRow("59.4") << 0.594 << 59 << int(ReadinessBand::Red);
        // 0.596 is already Amber although it is under 0.6: the band follows the shown percent,
        // which rounds to 60.
        QTest::newRow("59.6 shows 60") << 0.596 << 60 << int(ReadinessBand::Amber);
        QTest::newRow("79") << 0.79 << 79 << int(ReadinessBand::Amber);
        QTest::newRow("80") << 0.80 << 80 << int(ReadinessBand::Green);
        // Recall above 1 is capped at 100 %.
        QTest::newRow("above 1") << 1.2 << 100 << int(ReadinessBand::Green);
    }
    void bandsAndPercentages()
    {
        QFETCH(double, recall);
        QFETCH(int, percent);
        QFETCH(int, band);
        QCOMPARE(ReadinessPercent(recall), percent);
        QCOMPARE(int(BandOf(recall)), band);
    }

    // The week's list puts a key point before an ordinary one a little less ready.
    void focusPointsTakeKeyPointsFirst()
    {
        TestBank bank;
        TDM1 dm(bank.appPath());
        Database &db = dm.ADOCn1;
        // Two questions per point make a key point of 010101, three of 020101.
        db.exec(QStringLiteral("UPDATE tab_fgmc SET q=4 WHERE id='010101'"));
        db.exec(QStringLiteral("UPDATE tab_fgmc SET q=3 WHERE id='020101'"));
        db.exec(QStringLiteral("UPDATE tab_rule SET q=2 WHERE ftid='01010100002'"));
        // The Readiness is filled by hand, so only key-point marks and titles come from the
        // database.
        Readiness r;
        r.points = {{QStringLiteral("01010100001"), 0.50},
                    {QStringLiteral("01010100002"), 0.62},
                    {QStringLiteral("02010100001"), 0.45}};
        // With room for two, key point 01010100002 at 0.62 goes before ordinary 01010100001 at
        // 0.50. The least ready, 02010100001 at 0.45, takes the second place.
        const std::vector<FocusPoint> focus = FocusPoints(db, r, 2);
        QCOMPARE(focus.size(), size_t(2));
        QCOMPARE(focus[0].id, QStringLiteral("01010100002"));
        QVERIFY(focus[0].key);
        QCOMPARE(focus[0].title, QStringLiteral("责任制的考核"));
        QCOMPARE(focus[1].id, QStringLiteral("02010100001"));
    }

    // The review takes the scope's questions, not voided ones, the most forgotten first, and its selection opens
    // them in that order within a type.
    void theSmartReviewPicksWhatGainsMost()
    {
        TestBank bank;
        TDM1 dm(bank.appPath());
        Database &db = dm.ADOCn1;
        // Q1 was answered yesterday, Q3 was missed 60 days ago, Q2 was never answered and Q4 is
        // voided. Three candidates remain, with Q1 the least to gain.
        answered(db, QStringLiteral("Q1"), 1, true); // fresh: gains least
        answered(db, QStringLiteral("Q3"), 60, false);
        db.exec(QStringLiteral("UPDATE tab_answ SET f1=1 WHERE a1='Q4'"));

        const auto all = practice::SmartReviewPicks(db, kToday, {});
        QCOMPARE(ids(all).size(), 3);
        QVERIFY(!ids(all).contains(QStringLiteral("Q4")));
        QCOMPARE(ids(all).last(), QStringLiteral("Q1"));
        // Each of the two scope filters may be left empty; each one set alone narrows the picks to
        // one question.
        QCOMPARE(ids(practice::SmartReviewPicks(db, kToday, {QStringLiteral("010102"), {}})),
                 QStringList{QStringLiteral("Q3")});
        QCOMPARE(ids(practice::SmartReviewPicks(db, kToday, {{}, QStringLiteral("02")})),
                 QStringList{QStringLiteral("Q3")});
        QCOMPARE(ids(practice::SmartReviewPicks(db, kToday, {{}, QStringLiteral("010101")})),
                 QStringList{QStringLiteral("Q1")});
        // The fourth argument caps the number of picks.
        QCOMPARE(practice::SmartReviewPicks(db, kToday, {}, 1).size(), size_t(1));

        const SqlText sql = practice::SmartReviewSql(all);
        Dataset rows(db, QStringLiteral("review"));
        rows.setQuery(sql.sql, sql.params, QStringLiteral("tab_answ"));
        rows.open();
        QStringList opened;
        for (rows.first(); !rows.eof(); rows.next())
            opened << rows.text(QStringLiteral("a1"));
        QCOMPARE(opened.size(), 3);
        // Single choice (61) before multiple choice (65); within single choice the pick order.
        QCOMPARE(opened.last(), QStringLiteral("Q2"));
        QVERIFY(opened.indexOf(QStringLiteral("Q3")) < opened.indexOf(QStringLiteral("Q1")));
        // No picks give no SQL at all, rather than a query that opens every question.
        QVERIFY(practice::SmartReviewSql({}).isEmpty());
    }
};

EXAMDESK_TEST_MAIN(TestReadiness)
#include "tst_readiness.moc"
