// A candidate's progress survives the program being killed at any moment: a run of this executable studies on a
// bank through the same calls the windows make and tells, line by line, what it has committed; it is killed at a
// random moment, and the bank is then opened as the program opens it and compared with what was told.
#include "app/StudyProgress.h"
#include "bank/domain/ProgramValues.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Clock.h"
#include "bank/engine/Dataset.h"
#include "bank/files/BackgroundBackup.h"
#include "bank/files/Backup.h"
#include "bank/files/BankSettings.h"
#include "common/TestBank.h"
#include "exam/ExamBank.h"
#include "exam/ExamRecorder.h"
#include "exam/ExamSettings.h"
#include "exam/Grading.h"
#include "exam/PaperDraw.h"
#include "exam/PaperStore.h"
#include "practice/PracticeSelection.h"
#include "practice/QuestionSet.h"
#include "study/AnswerRecording.h"
#include "study/Stopwatch.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <cstdio>

using namespace studyprogress;

namespace {

constexpr const char *kChildMode = "--study-until-killed";

// Before a change the run tells what the bank will hold once it is committed (lines starting "> "); after the
// commit it tells what the bank then holds, read back on its own connection. Each group is one write, so a kill
// never cuts a group.
void tell(const QStringList &lines, bool promised)
{
    QByteArray out;
    for (const QString &line : lines) {
        if (promised)
            out += "> ";
        out += line.toLatin1();
        out += '\n';
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fflush(stdout);
}

// A candidate at work, with nothing but the data layer: chapter and knowledge-point practice, mock exams graded,
// discarded or deleted from the history, days that end, and the day's backup taken beside it all.
class StudyRun
{
public:
    StudyRun(bank::TDM1 &dm, const QString &appPath, quint32 seed)
        : m_dm(dm), m_db(dm.ADOCn1), m_bank(bank::bankPath(appPath)), m_key(bank::bankKey(appPath)), m_random(seed)
    {
    }

    [[noreturn]] void run()
    {
        if (bounded(2) == 0)
            startBackup();
        for (;;) {
            const int pick = bounded(100);
            if (pick < 35)
                practiseChapter();
            else if (pick < 50)
                practisePoint();
            else if (pick < 75)
                takeExam();
            else if (pick < 85)
                deletePaper();
            else
                nextDay();
        }
    }

private:
    int bounded(int n) { return int(m_random.bounded(quint32(n))); }

    QString pickAnswer(const QString &correct, const QString &mark)
    {
        static const QStringList others{QStringLiteral("A"),  QStringLiteral("B"),  QStringLiteral("C"),
                                        QStringLiteral("D"),  QStringLiteral("AB"), QStringLiteral("BD"),
                                        QStringLiteral("ABD")};
        const int pick = bounded(100);
        if (pick < 10 && !mark.isEmpty())
            return mark; // the same answer again
        if (pick < 15)
            return QString(); // the pad cleared
        if (pick < 55)
            return correct;
        return others.at(bounded(int(others.size())));
    }

    void practiseChapter()
    {
        static const QStringList chapters{QStringLiteral("0101"), QStringLiteral("010101"), QStringLiteral("010102"),
                                          QStringLiteral("020101")};
        practise(practice::ChapterPracticeSql(chapters.at(bounded(int(chapters.size()))),
                                              practice::PracticeMode(1 + bounded(3))));
    }

    void practisePoint()
    {
        static const QStringList points{QStringLiteral("01010100001"), QStringLiteral("01010100002"),
                                        QStringLiteral("02010100001")};
        practise(practice::PointPracticeSql(points.at(bounded(int(points.size())))));
    }

    // One practice window: the set loaded, a few answers recorded, the day closed when the window closes.
    void practise(const bank::SqlText &selection)
    {
        study::Stopwatch clock;
        clock.start();
        bank::Dataset &questions = m_dm.Cn1Query_tm;
        if (!practice::LoadQuestionSet(m_dm, selection))
            return; // the browser opens no window on an empty set
        for (int i = 0, n = 1 + bounded(8); i < n; ++i) {
            questions.setRecNo(1 + bounded(questions.recordCount()));
            const QString id = questions.text(QStringLiteral("a1"));
            const QString mark = questions.text(QStringLiteral("e2_1"));
            const QString answer = pickAnswer(questions.text(QStringLiteral("a2")), mark);
            if (answer.isEmpty() && mark.isEmpty())
                continue; // a question passed over writes nothing
            // Counted when it differs from the run's mark; an answer given is the last answer either way.
            const QuestionRow now = questionRow(m_db, id);
            const bool counted = !answer.isEmpty() && answer != mark;
            tell({questionLine(id, now.count + (counted ? 1 : 0), answer.isEmpty() ? now.lastAnswer : answer)}, true);
            study::RecordQuestionAnswer(m_dm, questions, answer);
            tell({questionLine(m_db, id)}, false);
            bank::Clock::advance(5 + bounded(120));
        }
        closeDay(clock.elapsedSeconds());
    }

    void closeDay(qint64 elapsed)
    {
        const QString today = bank::Clock::todayText();
        const std::optional<qint64> before = daySeconds(m_db, today);
        // A day without an answer has no log row and keeps no time.
        tell({dayLine(today, before ? *before + elapsed : 0)}, true);
        m_dm.CloseStudyDay(bank::ClockTimeText(elapsed));
        tell({dayLine(today, daySeconds(m_db, today).value_or(0))}, false);
    }

    // One mock exam as its window runs it: the paper made whole, answers recorded, then graded (and removed when
    // the review of a paper below the keep threshold closes) or discarded.
    void takeExam()
    {
        bank::pv().SubjectNo = 1;
        m_dm.SelectTypeTable(1);
        exam::NewPaper paper;
        {
            bank::Transaction tx(m_db);
            paper = exam::NextPaper(m_dm, QStringLiteral("科目一"));
            tell({QStringLiteral("p:") + paper.table + QStringLiteral(" -")}, true);
            exam::RegisterPaper(m_dm, paper);
            exam::CreatePaperTable(m_dm, paper.table);
            if (exam::DrawPaper(m_dm, 1, paper.table) != exam::DrawResult::Drawn)
                throw std::runtime_error("the bank has no question for a paper");
            tx.commit();
        }
        const QString table = paper.table;
        exam::OpenPaperRows(m_dm, table, exam::ExamMode::New);
        tell(paperLines(m_db, table), false);

        study::Stopwatch clock;
        clock.start();
        bank::Dataset &rows = m_dm.Cn1Query_exam;
        for (int i = 0, n = 1 + bounded(15); i < n; ++i) {
            rows.setRecNo(1 + bounded(rows.recordCount()));
            const QString id = rows.text(QStringLiteral("A1"));
            const QString mark = rows.text(QStringLiteral("E2_1"));
            const QString answer = pickAnswer(rows.text(QStringLiteral("A2")), mark);
            if (answer.isEmpty() && mark.isEmpty())
                continue;
            // Counted when it differs from the paper's mark; only a counted answer reaches the bank's row.
            const QuestionRow now = questionRow(m_db, id);
            const bool counted = !answer.isEmpty() && answer != mark;
            tell({questionLine(id, now.count + (counted ? 1 : 0), counted ? answer : now.lastAnswer),
                  paperAnswerLine(table, id, answer)},
                 true);
            exam::RecordExamAnswer(m_dm, rows, answer);
            tell({questionLine(m_db, id), paperAnswerLine(table, id, answerOnPaper(table, id))}, false);
            bank::Clock::advance(5 + bounded(120));
        }

        const qint64 elapsed = clock.elapsedSeconds();
        const int unanswered = exam::CountUnanswered(m_db, table);
        if (exam::DropsWithoutAsking(unanswered)) {
            removePaper(table);
            return;
        }
        if (bounded(4) == 0) {
            removePaper(table);
            if (exam::DiscardKeepsTime(unanswered))
                closeDay(elapsed);
            return;
        }
        const double score = exam::GradePaperScore(m_db, table, 1);
        const int leastMark = exam::ReadExamSettings(m_dm).leastMark;
        const QString today = bank::Clock::todayText();
        const std::optional<qint64> before = daySeconds(m_db, today);
        tell({QStringLiteral("p:") + table + QLatin1Char(' ') + scoreText(score),
              dayLine(today, before ? *before + elapsed : 0)},
             true);
        exam::StorePaperResult(m_dm, table, score, bank::ClockTimeText(elapsed));
        tell({paperLines(m_db, table).constFirst(), dayLine(today, daySeconds(m_db, today).value_or(0))}, false);
        exam::OpenPaperRows(m_dm, table, exam::ExamMode::Old); // the review
        if (exam::IsBelowThreshold(leastMark, score))
            removePaper(table);
    }

    QString answerOnPaper(const QString &table, const QString &id)
    {
        return m_db
            .scalar(QStringLiteral("SELECT ifnull(E2_1,'') FROM ") + bank::quoteIdentifier(table) +
                        QStringLiteral(" WHERE A1=?"),
                    {id})
            .toString();
    }

    void removePaper(const QString &table)
    {
        tell({QStringLiteral("p:") + table}, true);
        exam::RemovePaper(m_dm, table);
        tell(paperLines(m_db, table), false);
    }

    // The history's delete: any paper now and then, the oldest once the list grows long.
    void deletePaper()
    {
        const int kept = m_db.scalar(QStringLiteral("SELECT count(*) FROM tab_cj")).toInt();
        if (kept == 0)
            return;
        const QString table = m_db.scalar(QStringLiteral("SELECT A1 FROM tab_cj ORDER BY A3_1 LIMIT 1 OFFSET ?"),
                                          {kept > 6 ? 0 : bounded(kept)})
                                  .toString();
        removePaper(table);
    }

    // The program left running past midnight: a new day, and sometimes the day's backup, which reads the bank
    // while the journal keeps being emptied into it.
    void nextDay()
    {
        bank::Clock::setFixed(QDateTime(bank::Clock::today().addDays(1), QTime(8 + bounded(3), bounded(60))));
        if (bounded(3) == 0)
            startBackup();
    }

    void startBackup()
    {
        if (!m_backup.isRunning())
            m_backup.start(m_bank, m_key, bank::BackupKind::Daily);
    }

    bank::TDM1 &m_dm;
    bank::Database &m_db;
    QString m_bank;
    QByteArray m_key;
    QRandomGenerator m_random;
    bank::BackgroundBackup m_backup;
};

int studyUntilKilled(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString appPath = QString::fromLocal8Bit(argv[2]);
    bank::TDM1 dm(appPath);
    if (!dm.DbConnected) {
        std::fprintf(stderr, "the bank did not open: %s\n", qPrintable(dm.ConnectError));
        return 2;
    }
    dm.ADOCn1.setJournalLimit(QByteArray(argv[3]).toInt());
    const quint32 seed = QByteArray(argv[4]).toUInt();
    // Days only move forward: the run goes on from the newest day the bank has seen.
    const QDate newest =
        QDate::fromString(dm.ADOCn1
                              .scalar(QStringLiteral("SELECT max(d) FROM (SELECT max(A1) AS d FROM tab_rz UNION ALL "
                                                     "SELECT max(substr(e1,1,10)) FROM tab_answ)"))
                              .toString(),
                          Qt::ISODate);
    bank::Clock::setFixed(QDateTime(newest.isValid() ? newest : QDate(2026, 12, 13), QTime(9, 0)));
    exam::setDrawSeed(seed);
    try {
        StudyRun(dm, appPath, seed).run();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "the run stopped: %s\n", e.what());
        return 3;
    }
}

// The small bank with enough questions of subject 1 for papers, some naming knowledge points (two under one
// outline group; one with a gap in its list, after which nothing counts), and a candidate who has not started.
void prepareStudyBank(const TestBank &bank)
{
    bank.openDirect()->execScript(
        QStringLiteral("INSERT OR IGNORE INTO tab_exer (a1,a15) VALUES ('Q1','1'),('Q2','2'),('Q3','3')"));
    addPaperQuestions(bank, QStringLiteral("S"), 12, 61);
    addPaperQuestions(bank, QStringLiteral("T"), 8, 61, QStringLiteral("010102"));
    addPaperQuestions(bank, QStringLiteral("M"), 8, 65);
    addPaperQuestions(bank, QStringLiteral("C"), 5, 66, QStringLiteral("010102"));
    bank.openDirect()->execScript(QStringLiteral(R"SQL(
UPDATE tab_answ SET k3='01010100002' WHERE a1 IN ('S001','S002');
UPDATE tab_answ SET k3='01010100001', k4='01010100002' WHERE a1='M001';
UPDATE tab_answ SET k3='02010100001' WHERE a1='T001';
UPDATE tab_answ SET k3='01010100001', k5='01010100002' WHERE a1='S003';
UPDATE tab_answ SET e1=NULL, e2=NULL, e2_1=NULL, e3=NULL, e4=NULL;
UPDATE tab_plan SET LeastMark=6;
)SQL"));
}

struct ChildRun
{
    QStringList lines;
    bool killed = false; // still running when the kill came
    QString errors;
};

ChildRun runChild(const QString &appPath, int journalLimit, quint32 seed, int ms, bool beforeFirstAnswer)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kChildMode), appPath, QString::number(journalLimit), QString::number(seed)});
    ChildRun run;
    if (!child.waitForStarted())
        return run;
    if (!beforeFirstAnswer)
        child.waitForReadyRead(60000);
    QElapsedTimer since;
    since.start();
    while (since.elapsed() < ms && child.state() == QProcess::Running)
        child.waitForReadyRead(std::max(1, int(ms - since.elapsed())));
    run.killed = child.state() == QProcess::Running;
    child.kill(); // SIGKILL: nothing of the child's runs after this
    child.waitForFinished();
    run.lines = QString::fromLatin1(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.errors = QString::fromLocal8Bit(child.readAllStandardError()).trimmed();
    return run;
}

struct RoundCheck
{
    int lost = 0;         // answers, paper answers or study time told committed that the bank does not hold
    int papers = 0;       // papers told made, graded or removed that the bank does not show so
    QStringList promises; // committed changes that differ from what the run said they would be
    QStringList notes;
};

// The bank after a kill holds what the run told it committed; the change in flight is there whole or not at all
// (a paper made in flight may hold any answers: the copies are emptied just after it is committed).
RoundCheck compareWithRun(const Progress &before, const QStringList &lines, const Progress &after)
{
    const auto value = [](const Progress &p, const QString &key) {
        return p.contains(key) ? p.value(key) : QStringLiteral("(none)");
    };
    const auto factsOf = [](const QStringList &group) {
        Progress facts;
        for (const QString &line : group)
            facts.insert(line.section(QLatin1Char(' '), 0, 0), line.contains(QLatin1Char(' '))
                                                                   ? line.section(QLatin1Char(' '), 1)
                                                                   : QStringLiteral("(none)"));
        return facts;
    };
    // The run's lines in groups: what it promised, then what it told committed (nothing for the change in flight).
    QList<std::pair<QStringList, QStringList>> groups;
    for (const QString &line : lines) {
        const bool promise = line.startsWith(QLatin1String("> "));
        if (groups.isEmpty() || (promise && !groups.last().second.isEmpty()))
            groups.append(std::pair<QStringList, QStringList>());
        (promise ? groups.last().first : groups.last().second) << (promise ? line.mid(2) : line);
    }
    RoundCheck check;
    Progress told = before;
    QStringList inFlight;
    for (const auto &[promised, committed] : std::as_const(groups)) {
        if (committed.isEmpty()) {
            inFlight = promised;
            continue;
        }
        for (const QString &line : committed)
            apply(told, line);
        const Progress promisedFacts = factsOf(promised);
        const Progress committedFacts = factsOf(committed);
        for (auto it = promisedFacts.cbegin(); it != promisedFacts.cend(); ++it)
            if (value(committedFacts, it.key()) != it.value())
                check.promises << QStringLiteral("%1 promised \"%2\", committed \"%3\"")
                                      .arg(it.key(), it.value(), value(committedFacts, it.key()));
    }
    Progress withInFlight = told;
    for (const QString &line : inFlight)
        apply(withInFlight, line);

    QSet<QString> keys;
    for (const Progress *p : {&std::as_const(told), &std::as_const(withInFlight), &after})
        for (auto it = p->cbegin(); it != p->cend(); ++it)
            keys.insert(it.key());
    QStringList moved;
    QStringList stayed;
    QStringList wrong;
    for (const QString &key : std::as_const(keys)) {
        const QString got = value(after, key);
        const QString expected = value(told, key);
        const QString possible = value(withInFlight, key);
        if (expected != possible) {
            (got == possible ? moved : got == expected ? stayed : wrong) << key;
            continue;
        }
        if (got == expected)
            continue;
        if (key.startsWith(QLatin1String("pa:"))) {
            const QString paper = QStringLiteral("p:") + key.section(QLatin1Char(':'), 1, 1);
            if (value(told, paper) != value(withInFlight, paper) && value(after, paper) == value(withInFlight, paper))
                continue; // a paper made in flight
        }
        wrong << key;
    }
    if (!moved.isEmpty() && !stayed.isEmpty())
        wrong << moved << stayed; // the change in flight is there in part
    for (const QString &key : std::as_const(wrong)) {
        // A paper that is wrong is counted once, not again for each of its answers.
        if (key.startsWith(QLatin1String("pa:")) &&
            wrong.contains(QStringLiteral("p:") + key.section(QLatin1Char(':'), 1, 1)))
            continue;
        (key.startsWith(QLatin1String("p:")) ? check.papers : check.lost) += 1;
        check.notes << QStringLiteral("%1: told \"%2\"%3, the bank holds \"%4\"")
                           .arg(key, value(told, key),
                                value(withInFlight, key) == value(told, key)
                                    ? QString()
                                    : QStringLiteral(" (\"%1\" in flight)").arg(value(withInFlight, key)),
                                value(after, key));
    }
    return check;
}

} // namespace

// A bank the program refused after a kill, copied with its journal files out of the temporary folder so that it
// can be looked at; returns where.
QString keepForDiagnosis(const TestBank &bank, int round)
{
    const QString kept = QDir::temp().filePath(
        QStringLiteral("examdesk-crash-%1-round%2").arg(QCoreApplication::applicationPid()).arg(round));
    const QDir from(QFileInfo(bank.bankPath()).absolutePath());
    QDir().mkpath(kept);
    for (const QFileInfo &file : from.entryInfoList(QDir::Files))
        QFile::copy(file.absoluteFilePath(), kept + QLatin1Char('/') + file.fileName());
    return kept;
}

class TestCrashSuite : public QObject
{
    Q_OBJECT

private slots:
    // EXAMDESK_KILL_ROUNDS sets the number of rounds. The bank carries over from one round to the next.
    void progressSurvivesKillsAtAnyMoment()
    {
        const int rounds = qEnvironmentVariableIntValue("EXAMDESK_KILL_ROUNDS") > 0
                               ? qEnvironmentVariableIntValue("EXAMDESK_KILL_ROUNDS")
                               : 150;
        TestBank bank;
        prepareStudyBank(bank);
        QRandomGenerator random(20261213);
        Progress before;
        {
            bank::TDM1 dm(bank.appPath());
            QVERIFY(dm.DbConnected);
            before = readProgress(dm.ADOCn1);
        }
        int kills = 0;
        int stoppedEarly = 0;
        int refused = 0;
        int damaged = 0;
        int setAside = 0;
        int lost = 0;
        int counters = 0;
        int papers = 0;
        for (int round = 0; round < rounds; ++round) {
            // Every tenth run is killed at any moment of its start, before it has recorded anything: while it
            // opens the bank and decides about a journal left beside it.
            const bool atStart = round % 10 == 9;
            const int journalLimit = 2 + int(random.bounded(39));
            const ChildRun run = runChild(bank.appPath(), journalLimit, 1000 + quint32(round),
                                          atStart ? int(random.bounded(200)) : 30 + int(random.bounded(371)), atStart);
            if (run.killed) {
                ++kills;
            } else {
                ++stoppedEarly;
                qWarning().noquote() << "round" << round << "the run stopped by itself:" << run.errors;
            }

            auto dm = std::make_unique<bank::TDM1>(bank.appPath());
            if (!dm->DbConnected) {
                ++refused;
                qWarning().noquote() << "round" << round << "the bank was refused:" << dm->ConnectError
                                     << "- its folder is kept as" << keepForDiagnosis(bank, round);
                break;
            }
            const bool aside = !dm->ForeignJournal.isEmpty();
            if (aside) {
                ++setAside;
                qWarning().noquote() << "round" << round << (atStart ? "killed while starting," : "killed,")
                                     << "journal limit" << journalLimit << "- the journal was set aside; last told:"
                                     << (run.lines.isEmpty() ? QStringLiteral("nothing") : run.lines.constLast());
            }
            const QString integrity = dm->ADOCn1.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
            if (integrity != QLatin1String("ok")) {
                ++damaged;
                qWarning().noquote() << "round" << round << "integrity check:" << integrity;
            }
            const QString where =
                QStringLiteral("round %1 (journal limit %2, %3 lines told%4):")
                    .arg(round)
                    .arg(journalLimit)
                    .arg(run.lines.size())
                    .arg(aside ? QStringLiteral(", journal set aside as ") + dm->ForeignJournal : QString());
            const Progress after = readProgress(dm->ADOCn1);
            const RoundCheck check = compareWithRun(before, run.lines, after);
            lost += check.lost;
            papers += check.papers;
            for (const QString &note : check.notes)
                qWarning().noquote() << where << note;
            const QStringList mismatches = counterMismatches(dm->ADOCn1) + check.promises;
            counters += int(mismatches.size());
            for (const QString &mismatch : mismatches)
                qWarning().noquote() << where << mismatch;
            const QStringList inconsistent = paperMismatches(dm->ADOCn1);
            papers += int(inconsistent.size());
            for (const QString &paper : inconsistent)
                qWarning().noquote() << where << paper;
            before = after;
            dm.reset();
        }
        qInfo().noquote() << QStringLiteral("%1 rounds: %2 kills, %3 runs stopped by themselves, %4 banks refused, "
                                            "%5 banks damaged, %6 journals set aside, %7 answers lost, %8 counter "
                                            "mismatches, %9 papers inconsistent")
                                 .arg(rounds)
                                 .arg(kills)
                                 .arg(stoppedEarly)
                                 .arg(refused)
                                 .arg(damaged)
                                 .arg(setAside)
                                 .arg(lost)
                                 .arg(counters)
                                 .arg(papers);
        QCOMPARE(stoppedEarly, 0);
        QCOMPARE(refused, 0);
        QCOMPARE(damaged, 0);
        QCOMPARE(setAside, 0);
        QCOMPARE(lost, 0);
        QCOMPARE(counters, 0);
        QCOMPARE(papers, 0);
    }
};

int main(int argc, char **argv)
{
    if (argc == 5 && qstrcmp(argv[1], kChildMode) == 0)
        return studyUntilKilled(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestCrashSuite tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_crashsuite.moc"
