/*
 * Unit tests for the tools layer's logic without windows, with the clock fixed in main to
 * 2026-12-13 10:00. Each database test seeds a fresh TestBank directly over SQL, then calls the
 * tools functions through a TDM1 opened on the same folder. Results are checked both through
 * return values and through raw SQL scalars. init and cleanup reset the shared globals (pv(), the
 * music player and the sound card count) so no test sees another's settings. FakePlayer stands in
 * for the real player so music outcomes can be counted.
 */
#include "bank/domain/ProgramValues.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Clock.h"
#include "bank/engine/Database.h"
#include "common/TestBank.h"
#include "platform/music/MusicPlayer.h"
#include "platform/music/SoundCards.h"
#include "tools/AnswerTimes.h"
#include "tools/ChartData.h"
#include "tools/Countdown.h"
#include "tools/MusicControl.h"
#include "tools/StudyLog.h"
#include "tools/StudyPlan.h"
#include <QSet>
#include <QTest>

using namespace tools;
using bank::pv;

namespace {

// Remembers what it was asked to do; fails on request.
class FakePlayer : public music::Player
{
public:
    // Throws before recording anything when failing is set, so a failed play neither lands in
    // played nor sets playing.
    void play(const QString &file) override
    {
        if (failing)
            throw music::MusicError("broken");
        played << file;
        playing = true;
    }
    void stop() override
    {
        // Every stop call is counted, which lets a test tell a stop apart from a play.
        ++stops;
        playing = false;
    }
    bool isPlaying() const override { return playing; }

    QStringList played;
    int stops = 0;
    bool playing = false;
    bool failing = false;
};

} // namespace

class TestToolsLogic : public QObject
{
    Q_OBJECT

private slots:
    // Every slot starts from default ProgramValues, because tests write SubjectNo, AnswerTicks and
    // AppPath into this global.
    void init() { pv() = bank::ProgramValues(); }
    void cleanup()
    {
        // musicControl registers a FakePlayer that lives on its stack, so the pointer must be
        // cleared before that object goes away; the card count goes back to -1 after the tests
        // forced 0 or 1.
        setMusicPlayer(nullptr);
        music::setSoundCardCount(-1);
    }

    void countdown_data()
    {
        // Each row pairs an exam date with what the countdown shows for 2026-12-13. Eight days is
        // green and seven is red, so the colour switches between them. 1200 days is shown as
        // "999", and a time of day is ignored. An impossible date such as month 13 is treated like
        // an empty one.
        QTest::addColumn<QString>("examDate");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("numberVisible");
        QTest::addColumn<QString>("number");
        QTest::addColumn<quint32>("colour");
        // Today is 2026-12-13.
        QTest::newRow("tomorrow") << "2026-12-14"
                                  << "距离考试还有" << true << "1" << kCountdownRed;
        QTest::newRow("in 8 days") << "2026-12-21"
                                   << "距离考试还有" << true << "8" << kCountdownGreen;
        QTest::newRow("in 7 days") << "2026-12-20"
                                   << "距离考试还有" << true << "7" << kCountdownRed;
        QTest::newRow("today") << "2026-12-13"
                               << "祝考试成功！" << false << "0" << kCountdownRed;
        QTest::newRow("yesterday") << "2026-12-12"
                                   << "考试已结束！" << false << "-1" << kCountdownRed;
        QTest::newRow("1200 days ahead") << "2030-03-27"
                                         << "距离考试还有" << true << "999" << kCountdownGreen;
        QTest::newRow("with a time") << "2026-12-21 00:00:00"
                                     << "距离考试还有" << true << "8" << kCountdownGreen;
        QTest::newRow("empty") << ""
                               << "请设定考试日" << false << "" << kCountdownRed;
        QTest::newRow("not a date") << "2026-13-45"
                                    << "请设定考试日" << false << "" << kCountdownRed;
    }

    void countdown()
    {
        QFETCH(QString, examDate);
        QFETCH(QString, caption);
        QFETCH(bool, numberVisible);
        QFETCH(QString, number);
        QFETCH(quint32, colour);
        // Today is passed in explicitly, so these rows do not depend on the clock.
        const CountdownView view = Countdown(DaysUntil(QDate(2026, 12, 13), examDate));
        QCOMPARE(view.caption, caption);
        QCOMPARE(view.numberVisible, numberVisible);
        QCOMPARE(view.number, number);
        // Rows with a hidden number make no claim about colour.
        if (numberVisible)
            QCOMPARE(view.colour, colour);
    }

    void planIsReadAndWrittenInTheFirstRow()
    {
        // TestBank's plan row holds mark 0, amount 50, 60 minutes and 2027-06-01.
        TestBank folder;
        bank::TDM1 dm(folder.appPath());
        const StudyPlan plan = ReadStudyPlan(dm);
        QCOMPARE(plan.mark, 0);
        QCOMPARE(plan.amount, 50);
        QCOMPARE(plan.minutes, 60);
        QCOMPARE(plan.examDate, QStringLiteral("2027-06-01"));
        // An amount of 1500 is stored as 999, so the saved amount is capped; the count below shows
        // the save updates the single row rather than adding one.
        SaveStudyPlan(dm, {1, 1500, 45, QStringLiteral("2027-05-20")});
        QCOMPARE(folder.scalar("SELECT PlanMark||','||PlanAmount||','||PlanTime||','||ExamDate FROM tab_plan"),
                 QVariant("1,999,45,2027-05-20"));
        QCOMPARE(folder.scalar("SELECT count(*) FROM tab_plan"), QVariant(1));
        QCOMPARE(folder.scalar("SELECT LeastMark FROM tab_plan"), QVariant(50)); // the exam settings stay
    }

    void logTotals_data()
    {
        // Days are separated by spaces; A2 is the part before the slash and A3 the part after it.
        QTest::addColumn<QString>("rows"); // "A2/A3" per day
        QTest::addColumn<qint64>("answers");
        QTest::addColumn<qint64>("wrong");
        QTest::addColumn<QString>("score");
        // With no answers the score is "0", not "0.00". For "4/1 3/0" the answers total 7 and the
        // wrong answers 1, so the score is 6/7*100 = 85.714, shown as "85.71".
        QTest::newRow("empty log") << "" << 0LL << 0LL << "0";
        QTest::newRow("7 answers, 1 wrong") << "4/1 3/0" << 7LL << 1LL << "85.71";
        QTest::newRow("3 answers, none wrong") << "3/0" << 3LL << 0LL << "100.00";
        QTest::newRow("a day without answers") << "0/0" << 0LL << 0LL << "0";
    }

    void logTotals()
    {
        QFETCH(QString, rows);
        QFETCH(qint64, answers);
        QFETCH(qint64, wrong);
        QFETCH(QString, score);
        TestBank folder;
        {
            // The block limits the direct connection's lifetime so that it ends before TDM1 opens
            // the folder.
            auto db = folder.openDirect();
            int day = 1;
            // Token n is dated 2026-12-0n, so each day gets its own row.
            for (const QString &row : rows.split(' ', Qt::SkipEmptyParts))
                db->exec("INSERT INTO tab_rz (A1,A2,A3) VALUES (?,?,?)",
                         {QString("2026-12-%1").arg(day++, 2, 10, QChar('0')), row.section('/', 0, 0).toInt(),
                          row.section('/', 1).toInt()});
        }
        bank::TDM1 dm(folder.appPath());
        const LogTotals totals = StudyLogTotals(dm);
        QCOMPARE(totals.answers, answers);
        QCOMPARE(totals.wrong, wrong);
        QCOMPARE(totals.score, score);
    }

    void logOpensNewestFirst()
    {
        TestBank folder;
        {
            auto db = folder.openDirect();
            // Dates are inserted out of order and across a year boundary; the ISO text sorts
            // chronologically, so descending A1 is newest first.
            for (const char *day : {"2026-11-30", "2026-12-13", "2025-12-31", "2026-12-01"})
                db->exec("INSERT INTO tab_rz (A1,A2,A3) VALUES (?,1,0)", {QString(day)});
        }
        bank::TDM1 dm(folder.appPath());
        OpenStudyLog(dm);
        QStringList days;
        for (dm.Cn1Table_rz.first(); !dm.Cn1Table_rz.eof(); dm.Cn1Table_rz.next())
            days << dm.Cn1Table_rz.text("A1");
        QCOMPARE(days, QStringList({"2026-12-13", "2026-12-01", "2026-11-30", "2025-12-31"}));
        CloseStudyLog(dm);
        // Closing the log both deactivates the table and clears the sort OpenStudyLog set.
        QVERIFY(!dm.Cn1Table_rz.active());
        QVERIFY(dm.Cn1Table_rz.sort().isEmpty());
    }

    void chartValues()
    {
        // Fields are name, questions, done, answers and wrong, as the checks below show: 30 is 3
        // done of 10 questions, and frequency point 2 is the 2 answers of the third chapter.
        const QList<ChapterRow> rows = {{"甲", 10, 3, 12, 4}, {"乙", 3, 1, 5, 0}, {"丙", 0, 0, 2, 1}};
        const ChartData progress = BuildChart(ChartKind::Progress, rows);
        QCOMPARE(progress.title, QStringLiteral("进度统计图"));
        QCOMPARE(progress.series.size(), 1);
        const QList<ChartPoint> &bars = progress.series[0].points;
        QCOMPARE(bars[0].value, 30.0); // 3 of 10
        QCOMPARE(bars[1].value, 33.0); // 1 of 3, truncated
        QVERIFY(bars[0].present && bars[1].present);
        QVERIFY(!bars[2].present); // no questions, no bar

        // The distribution pie has one slice per chapter, sized by question count, so the third
        // chapter's 0 questions gives a slice of 0.
        const ChartData pie = BuildChart(ChartKind::Distribution, rows);
        QVERIFY(pie.series[0].pie);
        QCOMPARE(pie.series[0].points.size(), 3);
        QCOMPARE(pie.series[0].points[2].value, 0.0); // a slice of 0 is kept
        QVERIFY(pie.leftAxisTitle.isEmpty());

        const ChartData frequency = BuildChart(ChartKind::Frequency, rows);
        QCOMPARE(frequency.title, QStringLiteral("频 度 统 计 图"));
        QCOMPARE(frequency.series[0].name, QStringLiteral("已做题次"));
        QCOMPARE(frequency.series[1].name, QStringLiteral("做错题次"));
        QCOMPARE(frequency.series[0].points[2].value, 2.0); // answers count even where the chapter has no questions
        QCOMPARE(frequency.series[1].points[0].value, 4.0);
    }

    void chapterColours()
    {
        // The first slice is red, and no two chapters of even a very large bank share a colour, so every slice
        // of the pie can be told from its neighbours and found in the legend; every colour is a plain BGR number.
        QCOMPARE(ChapterColour(0), 255u);
        // Checks 2000 indexes for a value that fits in 24 bits and has not appeared before.
        QSet<quint32> seen;
        for (int i = 0; i < 2000; ++i) {
            const quint32 colour = ChapterColour(i);
            QVERIFY2(colour <= 0xffffffu, qPrintable(QString::number(i)));
            QVERIFY2(!seen.contains(colour), qPrintable(QString::number(i)));
            seen.insert(colour);
        }
        // Choice index to chart kind: 0 is the pie, 1 frequency and 2 progress.
        QCOMPARE(ChartKindOfChoice(0), ChartKind::Distribution);
        QCOMPARE(ChartKindOfChoice(1), ChartKind::Frequency);
        QCOMPARE(ChartKindOfChoice(2), ChartKind::Progress);
    }

    void chartRowsComeFromMarkedChapters()
    {
        TestBank folder;
        {
            auto db = folder.openDirect();
            // Marks chapter 010101 with C7='0' and sets 1 done, 5 answers and 2 wrong. Its
            // question count of 2 and the total of 5 come from what TestBank already holds.
            db->exec("UPDATE tab_kmmc SET C7='0', C4=1, D1=5, D2=2 WHERE C1='010101'");
        }
        bank::TDM1 dm(folder.appPath());
        const QList<ChapterRow> rows = LoadChartRows(dm);
        QCOMPARE(rows.size(), 2); // 0101 and 010101
        QCOMPARE(rows[1].name, QStringLiteral("第一节"));
        QCOMPARE(rows[1].questions, 2);
        QCOMPARE(rows[1].done, 1);
        QCOMPARE(rows[1].answers, 5);
        QCOMPARE(rows[1].wrong, 2);
        QCOMPARE(ChartQuestionTotal(dm), 5);
    }

    void answerTimes()
    {
        TestBank folder;
        {
            auto db = folder.openDirect();
            // SubjectNo 2 reads tab_tx2, so these four types are the only rows. The padded name
            // shows that names are trimmed.
            db->exec("INSERT INTO tab_tx2 (A1,B1,B2,B3,time) VALUES (61,' 单选 ',1,1,1),(65,'多选',1,1,1),"
                     "(66,'案例',1,1,1),(71,'判断',1,1,0.5)");
        }
        bank::TDM1 dm(folder.appPath());
        pv().SubjectNo = 2;
        // Six stale ticks are there to show that saving replaces the whole list with one tick per
        // row.
        pv().AnswerTicks = {1, 2, 3, 4, 5, 6};
        QList<AnswerTimeRow> rows = LoadAnswerTimeRows(dm);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].name, QStringLiteral("单选"));
        QCOMPARE(rows[3].minutes, 0.5);
        rows[1].minutes = 2.5;
        rows[2].minutes = 45; // kept within 0.1 .. 30
        rows[3].minutes = 0.04;
        // Minutes are clamped to 0.1..30 and a tick is minutes*600. So 1 gives 600, 2.5 gives
        // 1500, 45 is clamped to 30 and gives 18000, and 0.04 is clamped to 0.1 and gives 60.
        SaveAnswerTimes(dm, rows);
        QCOMPARE(folder.scalar("SELECT time FROM tab_tx2 WHERE A1=65"), QVariant(2.5));
        QCOMPARE(folder.scalar("SELECT time FROM tab_tx2 WHERE A1=66"), QVariant(30.0));
        QCOMPARE(folder.scalar("SELECT time FROM tab_tx2 WHERE A1=71"), QVariant(0.1));
        QCOMPARE(pv().AnswerTicks, (QList<int>{600, 1500, 18000, 60}));
        QCOMPARE(pv().AnswerTypeCodes, (QList<int>{61, 65, 66, 71}));
        QCOMPARE(AnswerTickOf(0.3), 180);
    }

    void answerTimesFailWhole()
    {
        TestBank folder;
        bank::TDM1 dm(folder.appPath());
        pv().SubjectNo = 1;
        QList<AnswerTimeRow> rows = LoadAnswerTimeRows(dm);
        for (AnswerTimeRow &row : rows)
            row.minutes = 7;
        {
            auto db = folder.openDirect();
            // The trigger is created after loading, so only the save meets it; it aborts the
            // update for type 66 partway through the rows.
            db->exec("CREATE TRIGGER no_66 BEFORE UPDATE ON tab_tx1 WHEN new.A1=66 BEGIN SELECT RAISE(ABORT,'x'); END");
        }
        pv().AnswerTicks = {600};
        QVERIFY_THROWS_EXCEPTION(std::exception, SaveAnswerTimes(dm, rows));
        // TestBank's tab_tx1 times of 1.0, 1.5 and 2.0 sum to 4.5. An unchanged sum and unchanged
        // ticks show that the save is all or nothing and that pv() is only updated after the
        // writes succeed.
        QCOMPARE(folder.scalar("SELECT sum(time) FROM tab_tx1"), QVariant(4.5)); // nothing written
        QCOMPARE(pv().AnswerTicks, QList<int>{600});
    }

    void musicControl()
    {
        pv().AppPath = "/prog/";
        // The name is trimmed and placed under AppPath + "sound/" with a .mid ending.
        QCOMPARE(MelodyFile(" 乐曲03 "), QStringLiteral("/prog/sound/乐曲03.mid"));
        FakePlayer player;
        music::setSoundCardCount(0);
        // A count of 0 settles the outcome before any player is consulted.
        QCOMPARE(PlayMusicFile("a.mid", true), MusicOutcome::NoSoundCard); // no player needed to say so
        setMusicPlayer(&player);
        QCOMPARE(PlayMusicFile("a.mid", true), MusicOutcome::NoSoundCard);
        QVERIFY(player.played.isEmpty());
        music::setSoundCardCount(1);
        QCOMPARE(PlayMusicFile("a.mid", true), MusicOutcome::Done);
        // Passing false stops instead of playing, so played keeps one entry and stops reaches 1.
        QCOMPARE(PlayMusicFile("a.mid", false), MusicOutcome::Done);
        QCOMPARE(player.played, QStringList{"a.mid"});
        QCOMPARE(player.stops, 1);
        player.failing = true;
        QCOMPARE(PlayMusicFile("b.mid", true), MusicOutcome::CannotPlay);
        setMusicPlayer(nullptr);
        // With a sound card but no player registered, the outcome is CannotPlay too.
        QCOMPARE(PlayMusicFile("b.mid", true), MusicOutcome::CannotPlay);
    }
};

int main(int argc, char **argv)
{
    // A core application suffices, since no widget is created.
    QCoreApplication app(argc, argv);
    bank::Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    TestToolsLogic tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_toolslogic.moc"
