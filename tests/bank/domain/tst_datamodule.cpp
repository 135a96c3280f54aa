/*
 * Tests the data module TDM1 on a fresh test bank, together with the counting helpers it uses. It
 * covers connecting with the key from the settings file, the day log in tab_rz, chapter counts in
 * tab_kmmc over every prefix of a code, point counts in tab_rule and tab_fgmc, and the scores and
 * times written when a study day closes. Each test opens its own bank and checks results both in
 * the bank, through direct queries, and in the module's datasets. The clock is fixed before each
 * test so that day rows fall on a known day. Counter arithmetic is checked against the engine's
 * own integer cast.
 */
#include "bank/domain/Counters.h"
#include "bank/domain/ProgramValues.h"
#include "bank/domain/Schema.h"
#include "bank/domain/StudyText.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Clock.h"
#include "bank/engine/Database.h"
#include "bank/files/BankSettings.h"
#include "common/TestBank.h"
#include "common/TestMain.h"

#include <QDir>
#include <QFile>

#include <limits>

using namespace bank;

namespace {

// The four counters of one tab_rz day row, in column order A2 A3 B1 B2.
struct DayRow
{
    int a2, a3, b1, b2;
};

DayRow dayRow(const TestBank &bank, const QString &day = QStringLiteral("2026-12-13"))
{
    // Opens its own connection, so it reads what the module wrote to the bank, not what its
    // datasets hold.
    auto db = bank.openDirect();
    Statement stmt(*db, QStringLiteral("SELECT A2,A3,B1,B2 FROM tab_rz WHERE A1=?"));
    stmt.bind(1, day);
    // Returns all -1 when the day has no row, so any comparison with real counts fails.
    if (!stmt.step())
        return {-1, -1, -1, -1};
    return {stmt.value(0).toInt(), stmt.value(1).toInt(), stmt.value(2).toInt(), stmt.value(3).toInt()};
}

// Returns C4/D1/D2 of one chapter row as text, or none when the code has no row.
QString chapterCounts(const TestBank &bank, const QString &code)
{
    auto db = bank.openDirect();
    Statement stmt(*db, QStringLiteral("SELECT C4,D1,D2 FROM tab_kmmc WHERE C1=?"));
    stmt.bind(1, code);
    if (!stmt.step())
        return QStringLiteral("none");
    return QStringLiteral("%1/%2/%3").arg(stmt.value(0).toInt()).arg(stmt.value(1).toInt()).arg(stmt.value(2).toInt());
}

// Table and key are pasted into the SQL, so one helper serves tab_rule by ftid and tab_fgmc by id,
// reading q1/q2/q4.
QString pointCounts(const TestBank &bank, const QString &table, const QString &key, const QString &id)
{
    auto db = bank.openDirect();
    Statement stmt(*db, QStringLiteral("SELECT q1,q2,q4 FROM %1 WHERE %2=?").arg(table, key));
    stmt.bind(1, id);
    if (!stmt.step())
        return QStringLiteral("none");
    return QStringLiteral("%1/%2/%3").arg(stmt.value(0).toInt()).arg(stmt.value(1).toInt()).arg(stmt.value(2).toInt());
}

} // namespace

class TestDataModule : public QObject
{
    Q_OBJECT

private slots:
    // A fixed clock puts every answer on the same day until a test advances it; cleanup sets it
    // free again.
    void init() { Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(9, 30))); }
    void cleanup() { Clock::setFixed(QDateTime()); }

    void connectsWithTheKeyFromTheSetting()
    {
        TestBank bank;
        TDM1 dm(bank.appPath());
        // Connecting also records the application folder as the program's data path.
        QVERIFY(dm.DbConnected);
        QCOMPARE(pv().DataPath, bank.appPath());
        // The bank tool finds the same setting beside the bank file.
        QCOMPARE(readBankKey(settingsFileBeside(bank.bankPath())), TestBank::key());
        // A missing settings file yields an empty key rather than an error.
        QCOMPARE(readBankKey(bank.appPath() + QStringLiteral("missing.ini")), QByteArray());
    }

    void failsToConnectWithoutHarm_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<TDM1::ConnectFailure>("cause");
        QTest::newRow("wrong password") << "password" << TDM1::ConnectFailure::WrongKey;
        QTest::newRow("empty bank file") << "empty" << TDM1::ConnectFailure::EmptyFile;
        QTest::newRow("missing bank file") << "missing" << TDM1::ConnectFailure::MissingFile;
        QTest::newRow("missing setting") << "setting" << TDM1::ConnectFailure::MissingSetting;
        QTest::newRow("a folder in the bank file's place") << "folder" << TDM1::ConnectFailure::FolderInPlace;
    }

    void failsToConnectWithoutHarm()
    {
        QFETCH(QString, damage);
        QFETCH(TDM1::ConnectFailure, cause);
        TestBank bank;
        // The settings file sits in the application folder, next to the bank.
        const QString ini = bank.appPath() + QLatin1String(kSettingsFile);
        if (damage == QLatin1String("password")) {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The key is replaced by a wrong one rather than removed, so that WrongKey is reached
            // instead of MissingSetting.
            f.write("[General]\npassword=wrong\n");
        } else if (damage == QLatin1String("empty")) {
            QFile f(bank.bankPath());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        } else if (damage == QLatin1String("missing")) {
            QVERIFY(QFile::remove(bank.bankPath()));
        } else if (damage == QLatin1String("folder")) {
            QVERIFY(QFile::remove(bank.bankPath()));
            // A folder takes the bank file's name.
            QVERIFY(QDir().mkpath(bank.bankPath()));
        } else {
            QVERIFY(QFile::remove(ini));
        }
        // The size is taken before connecting, so any write made by a failed connect shows below;
        // a missing file reads as size 0.
        const qint64 sizeBefore = QFileInfo(bank.bankPath()).size();
        TDM1 dm(bank.appPath());
        QVERIFY(!dm.DbConnected);
        QCOMPARE(dm.ConnectCause, cause);
        // The error text must never contain the key.
        QVERIFY(!dm.ConnectError.contains(QLatin1String(TestBank::key())));
        QCOMPARE(QFileInfo(bank.bankPath()).size(), sizeBefore); // an empty bank stays empty, a missing one missing
        QCOMPARE(QFile::exists(bank.bankPath()), damage != QLatin1String("missing"));
    }

    // Each row: the answers given to one question in order, as (newToday, wrong, prevWrong) calls, and the
    // day row they leave.
    void countsTheDay_data()
    {
        QTest::addColumn<QList<QList<int>>>("calls");
        QTest::addColumn<QList<int>>("expected"); // A2 A3 B1 B2
        // In each call, 2 means yes and 1 means no. A first answer adds one answer and one
        // question, and when it is wrong it also adds one to A3 and B2.
        QTest::newRow("first answer of the day, wrong") << QList<QList<int>>{{2, 2, 2}} << QList<int>{1, 1, 1, 1};
        QTest::newRow("first answer of the day, right") << QList<QList<int>>{{2, 1, 2}} << QList<int>{1, 0, 1, 0};
        // Tracing wrong then right: the first call adds one to all four counters. The second is
        // not new, is right, and follows a wrong answer, so it adds an answer and takes the
        // question off B2, leaving 2,1,1,0.
        QTest::newRow("wrong then right") << QList<QList<int>>{{2, 2, 2}, {1, 1, 2}} << QList<int>{2, 1, 1, 0};
        QTest::newRow("right then wrong") << QList<QList<int>>{{2, 1, 2}, {1, 2, 1}} << QList<int>{2, 1, 1, 1};
        QTest::newRow("two questions, second wrong")
            << QList<QList<int>>{{2, 1, 2}, {2, 2, 2}} << QList<int>{2, 1, 2, 1};
        // A second wrong answer adds to A3 but not to B2, because the question already counts as
        // wrong.
        QTest::newRow("wrong twice counts the question once")
            << QList<QList<int>>{{2, 2, 2}, {1, 2, 2}} << QList<int>{2, 2, 1, 1};
        // Voiding sets the last answer to "zero", so a right answer after it looks like one that turned right,
        // although the question was never counted wrong: the count of wrong questions stays at 0.
        QTest::newRow("right, voided, right again")
            << QList<QList<int>>{{2, 1, 2}, {1, 1, 2}} << QList<int>{2, 0, 1, 0};
    }

    void countsTheDay()
    {
        QFETCH(QList<QList<int>>, calls);
        QFETCH(QList<int>, expected);
        TestBank bank;
        TDM1 dm(bank.appPath());
        for (const auto &call : calls)
            dm.RecordDayAnswer(call[0], call[1], call[2]);
        const DayRow row = dayRow(bank);
        QCOMPARE((QList<int>{row.a2, row.a3, row.b1, row.b2}), expected);
        // The log's dataset shows what the bank holds (after the first answer it was closed and is read afresh).
        if (calls.size() > 1) {
            QVERIFY(dm.Cn1Table_rz.active());
            QVERIFY(dm.Cn1Table_rz.locate(QStringLiteral("A1"), QStringLiteral("2026-12-13")));
            QCOMPARE((QList<int>{
                         dm.Cn1Table_rz.intValue(QStringLiteral("A2")), dm.Cn1Table_rz.intValue(QStringLiteral("A3")),
                         dm.Cn1Table_rz.intValue(QStringLiteral("B1")), dm.Cn1Table_rz.intValue(QStringLiteral("B2"))}),
                     expected);
        }
    }

    void aNewDayGetsItsOwnRow()
    {
        TestBank bank;
        TDM1 dm(bank.appPath());
        dm.RecordDayAnswer(2, 2, 2);
        // Advancing a full day puts the next answer in a new row, and the earlier day keeps its
        // own count.
        Clock::advance(24 * 3600);
        dm.RecordDayAnswer(2, 1, 2);
        QCOMPARE(dayRow(bank).a2, 1);
        // The new day's only answer was right, so its A3 is 0.
        QCOMPARE(dayRow(bank, QStringLiteral("2026-12-14")).a3, 0);
    }

    void countsTheChapterAndEveryPrefix()
    {
        TestBank bank;
        TDM1 dm(bank.appPath());
        // Wrong (2,2) then not new and right (1,1) leave 1/2/1 in C4/D1/D2 on every existing
        // prefix.
        dm.RecordChapterAnswer(QStringLiteral("010101"), 2, 2);
        dm.RecordChapterAnswer(QStringLiteral("010101"), 1, 1);
        // 010101, 0101, 01 and 0 exist; 01010 and 010 do not and are passed over.
        for (const char *code : {"010101", "0101", "01", "0"})
            QCOMPARE(chapterCounts(bank, QLatin1String(code)), QStringLiteral("1/2/1"));
        // A sibling chapter and an unrelated one stay at zero.
        QCOMPARE(chapterCounts(bank, QStringLiteral("010102")), QStringLiteral("0/0/0"));
        QCOMPARE(chapterCounts(bank, QStringLiteral("02")), QStringLiteral("0/0/0"));
        // The table is left on the shortest prefix found, and its hint is what the practice window shows.
        QCOMPARE(dm.Cn1Table_kmmc.text(QStringLiteral("C1")), QStringLiteral("0"));
        QCOMPARE(pv().ChapterHintText, QStringLiteral("全部"));
        // The dataset shows the counts the bank holds.
        for (const char *code : {"010101", "0101", "01", "0"}) {
            QVERIFY(dm.Cn1Table_kmmc.locate(QStringLiteral("C1"), QLatin1String(code)));
            QCOMPARE(dm.Cn1Table_kmmc.intValue(QStringLiteral("D1")), 2);
            QCOMPARE(dm.Cn1Table_kmmc.intValue(QStringLiteral("D2")), 1);
            QCOMPARE(dm.Cn1Table_kmmc.intValue(QStringLiteral("C4")), 1);
        }
    }

    void aChapterRowTheDatasetDoesNotHoldIsCountedAndShown()
    {
        TestBank bank;
        TDM1 dm(bank.appPath());
        dm.Cn1Table_kmmc.open();
        // The filter hides 01 from the dataset, while the bank still has the row.
        dm.Cn1Table_kmmc.setFilter(QStringLiteral("C1<>'01'"));
        dm.Cn1Table_kmmc.setFiltered(true);
        // Another program adds a chapter row after the dataset was read.
        bank.openDirect()->exec(QStringLiteral("INSERT INTO tab_kmmc (C1,C1_1,C2,bh) VALUES ('01010','新','新',9)"));
        // One new wrong answer leaves 1/1/0 on every prefix, including the row added after the
        // dataset was read.
        dm.RecordChapterAnswer(QStringLiteral("010101"), 2, 1);
        for (const char *code : {"010101", "01010", "0101", "01", "0"})
            QCOMPARE(chapterCounts(bank, QLatin1String(code)), QStringLiteral("1/1/0"));
        QCOMPARE(dm.Cn1Table_kmmc.text(QStringLiteral("C1")), QStringLiteral("0"));
        QVERIFY(dm.Cn1Table_kmmc.locate(QStringLiteral("C1"), QStringLiteral("01010")));
        QCOMPARE(dm.Cn1Table_kmmc.intValue(QStringLiteral("D1")), 1);
        // The filter set before the answer still holds afterwards.
        QVERIFY(!dm.Cn1Table_kmmc.locate(QStringLiteral("C1"), QStringLiteral("01"))); // still filtered out
    }

    // The engine's arithmetic is the truth about a counter: whatever is stored counts as CAST(x AS INTEGER)
    // reads it, the sum is 64 bits wide, and the program reads the value back by the same rule.
    void countersFollowTheEngine_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<qint64>("after");
        // Each stored value is read as the integer cast reads it, plus one: 12abc reads 12 and
        // becomes 13, null reads 0, 2.7 reads 2. 2147483647 becomes 2147483648, past 32 bits.
        QTest::newRow("text with a number in front") << QVariant(QStringLiteral("12abc")) << qint64(13);
        QTest::newRow("null") << QVariant() << qint64(1);
        QTest::newRow("fraction") << QVariant(2.7) << qint64(3);
        QTest::newRow("past 32 bits") << QVariant(qint64(2147483647)) << qint64(2147483648);
    }

    void countersFollowTheEngine()
    {
        QFETCH(QVariant, stored);
        QFETCH(qint64, after);
        TestBank bank;
        const auto db = bank.openDirect();
        // D1, D2 and q2 get the same value, so one expected number checks all three counters.
        db->exec(QStringLiteral("UPDATE tab_kmmc SET D1=?, D2=? WHERE C1='0101'"), {stored, stored});
        db->exec(QStringLiteral("UPDATE tab_fgmc SET q2=? WHERE id='010101'"), {stored});
        TDM1 dm(bank.appPath());
        dm.Cn1Table_kmmc.open();
        // Not new (1) and wrong (2), so both D1 and D2 grow from the stored value.
        dm.RecordChapterAnswer(QStringLiteral("010101"), 1, 2);
        // Point 01010100001 lies under node 010101, whose q2 is read below.
        dm.RecordPointAnswer(PointLists::fromPoints({QStringLiteral("01010100001")}), 1, 1);
        QCOMPARE(db->scalar(QStringLiteral("SELECT D1 FROM tab_kmmc WHERE C1='0101'")), QVariant(after));
        QCOMPARE(db->scalar(QStringLiteral("SELECT D2 FROM tab_kmmc WHERE C1='0101'")), QVariant(after));
        QCOMPARE(db->scalar(QStringLiteral("SELECT q2 FROM tab_fgmc WHERE id='010101'")), QVariant(after));
        QVERIFY(dm.Cn1Table_kmmc.locate(QStringLiteral("C1"), QStringLiteral("0101")));
        // CounterValue reads the dataset's copy by the same rule the engine used in the bank.
        QCOMPARE(CounterValue(dm.Cn1Table_kmmc.value(QStringLiteral("D1"))), after);
        // The score is computed from the same counts: every answer wrong gives 0.00.
        dm.CloseStudyDay(QStringLiteral("0:00:01"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT C6 FROM tab_kmmc WHERE C1='0101'")).toString(),
                 QStringLiteral("0.00"));
    }

    void counterValueReadsAsTheEngineCasts_data()
    {
        QTest::addColumn<QVariant>("value");
        // The inputs cover junk after digits, leading blanks, signs, decimals and exponents, hex
        // text, full-width digits, and text at and just past both 64-bit edges.
        for (const char *text :
             {"12abc", "abc", "", " 12", "\t5", "-3x", "+7", "12.9", "1e3", "-0x10", "１２", "9223372036854775807",
              "9223372036854775808", "-9223372036854775808", "-9223372036854775809", "  -", "0012 "})
            QTest::newRow(text) << QVariant(QString::fromUtf8(text));
        QTest::newRow("bytes") << QVariant(QByteArray("42x"));
        QTest::newRow("null") << QVariant();
        // Doubles cover fractions on both sides of zero and values far outside the 64-bit range.
        QTest::newRow("2.7") << QVariant(2.7);
        QTest::newRow("-2.7") << QVariant(-2.7);
        QTest::newRow("1e30") << QVariant(1e30);
        QTest::newRow("-1e30") << QVariant(-1e30);
        QTest::newRow("largest") << QVariant(std::numeric_limits<qint64>::max());
        QTest::newRow("smallest") << QVariant(std::numeric_limits<qint64>::min());
    }

    void counterValueReadsAsTheEngineCasts()
    {
        QFETCH(QVariant, value);
        Database db;
        // An empty in-memory database is enough, because only the expression is evaluated.
        db.open(QStringLiteral(":memory:"), QByteArray(), Database::OpenMode::Create);
        // The bound value goes through the same counterSql expression the module uses, and
        // CounterValue must agree with the engine for every input.
        const QVariant engine = db.scalar(QStringLiteral("SELECT ") + counterSql(QStringLiteral("?")), {value});
        QCOMPARE(CounterValue(value), engine.toLongLong());
    }

    void countsPointsAndTheirNodesOncePerQuestion()
    {
        TestBank bank;
        TDM1 dm(bank.appPath());
        const auto lists = PointLists::fromPoints({QStringLiteral("01010100001"), QStringLiteral("01010100002")});
        // nodes6 keeps one node per point, duplicates included, yet the node is counted once per
        // question.
        QCOMPARE(lists.nodes6, QStringList({"010101", "010101"}));
        dm.RecordPointAnswer(lists, 2, 2);
        dm.RecordPointAnswer(lists, 1, 1);
        QCOMPARE(pointCounts(bank, "tab_rule", "ftid", "01010100001"), QStringLiteral("1/2/1"));
        QCOMPARE(pointCounts(bank, "tab_rule", "ftid", "01010100002"), QStringLiteral("1/2/1"));
        // Two points under one node: the node counts the question, not its points.
        QCOMPARE(pointCounts(bank, "tab_fgmc", "id", "010101"), QStringLiteral("1/2/1"));
        // The counts also reach the heading 01, once per question.
        QCOMPARE(pointCounts(bank, "tab_fgmc", "id", "01"), QStringLiteral("1/2/1"));
        // A point that was not attached stays at 0/0/0.
        QCOMPARE(pointCounts(bank, "tab_rule", "ftid", "02010100001"), QStringLiteral("0/0/0"));
        // A point id of two characters is its own group and heading: one node, counted once.
        dm.RecordPointAnswer(PointLists::fromPoints({QStringLiteral("02")}), 2, 2);
        QCOMPARE(pointCounts(bank, "tab_fgmc", "id", "02"), QStringLiteral("1/1/1"));
        // The walk over k3.. stops at the first empty one.
        QCOMPARE(PointLists::fromPoints({QString(), QStringLiteral("x")}).isEmpty(), true);
    }

    void closesTheStudyDay_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("elapsed");
        QTest::addColumn<QString>("expected");
        // The stored D1 plus the elapsed time: 00:59:30 is 3570 s and 0:01:15 is 75 s, 3645 s in
        // all, written as 01:00:45.
        QTest::newRow("minutes carry into an hour") << "00:59:30"
                                                    << "0:01:15"
                                                    << "01:00:45";
        QTest::newRow("first close of the day") << QString() << "0:00:07"
                                                << "00:00:07";
        // Hours are not capped at two digits.
        QTest::newRow("past 99 hours") << "99:59:59"
                                       << "0:00:01"
                                       << "100:00:00";
        QTest::newRow("a stored time that is none counts from zero") << "abc:de"
                                                                     << "0:02:00"
                                                                     << "00:02:00";
    }

    void closesTheStudyDay()
    {
        QFETCH(QString, stored);
        QFETCH(QString, elapsed);
        QFETCH(QString, expected);
        TestBank bank;
        TDM1 dm(bank.appPath());
        // Three answers, one of them wrong, so A4 becomes 66.67.
        dm.RecordDayAnswer(2, 2, 2);
        dm.RecordDayAnswer(2, 1, 2);
        dm.RecordDayAnswer(2, 1, 2);
        // D1 is written directly to the bank, as NULL for the first-close row.
        bank.openDirect()->exec(QStringLiteral("UPDATE tab_rz SET D1=?"), {stored.isNull() ? QVariant() : stored});
        // The dataset is closed so that CloseStudyDay reads the day row afresh.
        dm.Cn1Table_rz.close();
        dm.CloseStudyDay(elapsed);
        QCOMPARE(bank.scalar(QStringLiteral("SELECT D1 FROM tab_rz")).toString(), expected);
        QCOMPARE(bank.scalar(QStringLiteral("SELECT A4 FROM tab_rz")).toString(), QStringLiteral("66.67"));
    }

    void closingRecomputesEveryChapterScore()
    {
        TestBank bank;
        TDM1 dm(bank.appPath());
        // 010102 gets one right and one wrong answer and 010101 one right answer; their common
        // prefixes get all three answers.
        dm.RecordChapterAnswer(QStringLiteral("010102"), 2, 1);
        dm.RecordChapterAnswer(QStringLiteral("010102"), 1, 2);
        dm.RecordChapterAnswer(QStringLiteral("010101"), 2, 1);
        // The table now stands on "0"; scores of rows before and after it must all be recomputed.
        dm.Cn1Table_kmmc.setRecNo(6);
        dm.CloseStudyDay(QStringLiteral("0:00:10"));
        // Prefix 0 has three answers, one of them wrong, giving 66.67. 010102 has two answers with
        // one wrong, giving 50.00. 010101 has one right answer, giving 100.00. 02 has no answers
        // and reads 0.
        QCOMPARE(bank.scalar(QStringLiteral("SELECT C6 FROM tab_kmmc WHERE C1='0'")).toString(),
                 QStringLiteral("66.67"));
        QCOMPARE(bank.scalar(QStringLiteral("SELECT C6 FROM tab_kmmc WHERE C1='010102'")).toString(),
                 QStringLiteral("50.00"));
        QCOMPARE(bank.scalar(QStringLiteral("SELECT C6 FROM tab_kmmc WHERE C1='010101'")).toString(),
                 QStringLiteral("100.00"));
        QCOMPARE(bank.scalar(QStringLiteral("SELECT C6 FROM tab_kmmc WHERE C1='02'")).toString(), QStringLiteral("0"));
        // No answer today: no log row appears.
        QCOMPARE(bank.scalar(QStringLiteral("SELECT count(*) FROM tab_rz")).toInt(), 0);
        // Recomputing every row leaves the dataset on the row it stood on.
        QCOMPARE(dm.Cn1Table_kmmc.recNo(), 6);
    }

    void accuracyText_data()
    {
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<QString>("text");
        // No answers gives a plain 0 rather than 0.00, and so does a negative count. Otherwise the
        // right answers over all answers, times 100, to two decimals: 3 done with 1 wrong is 2/3,
        // or 66.67.
        QTest::newRow("nothing done") << 0 << 0 << "0";
        QTest::newRow("one wrong") << 1 << 1 << "0.00";
        QTest::newRow("two of three") << 3 << 1 << "66.67";
        QTest::newRow("all right") << 7 << 0 << "100.00";
        QTest::newRow("negative") << -1 << 0 << "0";
    }

    void accuracyText()
    {
        QFETCH(int, done);
        QFETCH(int, wrong);
        QFETCH(QString, text);
        QCOMPARE(AccuracyText(done, wrong), text);
    }

    void timeTextToSeconds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("empty") << "" << qint64(0);
        // The parts are hours, minutes and seconds: 1:02:03 is 3600 + 120 + 3 = 3723.
        QTest::newRow("clock form") << "1:02:03" << qint64(3723);
        QTest::newRow("log form") << "00:59:30" << qint64(3570);
        QTest::newRow("long day") << "100:00:00" << qint64(360000);
        // Without a colon the result is 0; a missing trailing part counts as zero, so 2: is two
        // hours.
        QTest::newRow("no colon") << "45" << qint64(0);
        QTest::newRow("hours only") << "2:" << qint64(7200);
        // Only the first two digits of the seconds are read, so 123 counts as 12.
        QTest::newRow("seconds read two digits") << "0:00:123" << qint64(12);
        QTest::newRow("a fourth part drops the seconds") << "1:02:03:04" << qint64(3720);
    }

    void timeTextToSeconds()
    {
        QFETCH(QString, text);
        QFETCH(qint64, seconds);
        QCOMPARE(TimeTextToSeconds(text), seconds);
    }

    void timeTextWithABadNumberRaises()
    {
        // A part that is present but not a number throws, including an empty seconds part after a
        // second colon.
        QVERIFY_THROWS_EXCEPTION(ConversionError, TimeTextToSeconds(QStringLiteral("a:00:00")));
        QVERIFY_THROWS_EXCEPTION(ConversionError, TimeTextToSeconds(QStringLiteral("1:xx:00")));
        QVERIFY_THROWS_EXCEPTION(ConversionError, TimeTextToSeconds(QStringLiteral("1:00:")));
        // LogTimeText pads hours to two digits; ClockTimeText does not.
        QCOMPARE(LogTimeText(3725), QStringLiteral("01:02:05"));
        QCOMPARE(ClockTimeText(3725), QStringLiteral("1:02:05"));
    }

    void dropsOnlyRealPaperTables()
    {
        TestBank bank;
        TDM1 dm(bank.appPath());
        auto db = bank.openDirect();
        // tab_exam1 is a real paper table, while tab_exam2 has only a tab_cj row.
        db->execScript(Schema::paperTableSql(QStringLiteral("tab_exam1")));
        db->exec(QStringLiteral("INSERT INTO tab_cj (A1,A3,A3_1) VALUES ('tab_exam1','x',1),('tab_exam2','y',2),"
                                "('tab_answ','z',3)"));
        dm.DropPaper(QStringLiteral("tab_exam2")); // a row but no table: nothing happens
        dm.DropPaper(QStringLiteral("tab_answ"));  // a table, but not a paper
        // A name carrying extra SQL matches no paper table, so nothing is dropped and tab_answ
        // survives.
        dm.DropPaper(QStringLiteral("tab_exam1; DROP TABLE tab_answ"));
        QCOMPARE(bank.scalar(QStringLiteral("SELECT count(*) FROM tab_cj")).toInt(), 3);
        QVERIFY(db->tableExists(QStringLiteral("tab_answ")));
        // Upper case still finds tab_exam1; both its table and its tab_cj row go, leaving the
        // other two rows.
        dm.DropPaper(QStringLiteral("TAB_EXAM1"));
        QVERIFY(!db->tableExists(QStringLiteral("tab_exam1")));
        QCOMPARE(bank.scalar(QStringLiteral("SELECT group_concat(A1) FROM tab_cj")).toString(),
                 QStringLiteral("tab_exam2,tab_answ"));
    }

    void paperTotalAndZeroLengthColumns()
    {
        TestBank bank;
        TDM1 dm(bank.appPath());
        QCOMPARE(dm.PaperTotal(1), 92); // 40 x 1 + 20 x 2 + 5 x 2.5 = 92.5: no paper reaches 93
        dm.ADOCn1.exec(QStringLiteral("INSERT INTO tab_tx4 (A1,B1,B2,B3) VALUES (61,'单项选择题',50,2)"));
        // The bank's own papers give 92 for subject 1 and 0 for subject 2.
        QCOMPARE(dm.PaperTotal(2), 0); // a subject without types
        // 100 agrees with the 50 and 2 of the row just added.
        QCOMPARE(dm.LargestPaperTotal(), 100);
        dm.ADOCn1.execScript(Schema::paperTableSql(QStringLiteral("tab_exam4")));
        // A table built from the paper schema is accepted.
        dm.AllowZeroLength(QStringLiteral("tab_exam4"));
        dm.ADOCn1.execScript(QStringLiteral("CREATE TABLE tab_exam5 (A1 TEXT, A2 TEXT)"));
        // Tables not built from the paper schema raise SchemaError, whatever their name.
        QVERIFY_THROWS_EXCEPTION(SchemaError, dm.AllowZeroLength(QStringLiteral("tab_exam5")));
        QVERIFY_THROWS_EXCEPTION(SchemaError, dm.AllowZeroLength(QStringLiteral("tab_answ")));
    }
};

EXAMDESK_TEST_MAIN(TestDataModule)
#include "tst_datamodule.moc"
