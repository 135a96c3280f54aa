/*
 * Builds and checks question banks from YAML source folders. loadBankSource turns a folder into a
 * BankSource, or throws SourceError naming the file and line. buildBank writes an encrypted bank,
 * buildUpgrade writes a plain upgrade file (optionally fitted to a base source), and
 * writeSynthBank writes a synthetic one. Each test works inside a QTemporaryDir, then opens the
 * result with bank::Database, using the same key or an empty one for upgrades. It then asserts SQL
 * counts and checkBank's list of problems. All three writers throw FileError over an existing file
 * unless their trailing overwrite argument is true.
 */
#include "bank/engine/Database.h"
#include "bank/tool/BankBuilder.h"
#include "bank/tool/BankSource.h"
#include "bank/tool/SynthBank.h"
#include "common/FileModes.h"
#include "common/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace banktool;

namespace {

// The same key is passed to every build and every Database::open of an encrypted bank in this
// file.
const QByteArray kKey = QByteArrayLiteral("tool-test-key");

// Truncate makes a rewrite of a spoilt source replace the whole earlier text. Unlike the
// data-folder helper, this one does not create missing folders.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// A small source that passes every check; the broken-source cases each spoil one line of it.
void writeMiniSource(const QString &dir)
{
    writeFile(dir + "/bank.yaml", R"(product:
  id: TEST
  release: TEST-BASE
subjects:
  - number: 1
    name: 科目一
    types:
      - {code: 61, name: 单项选择题, per_paper: 1, marks: 1, minutes: 1}
      - {code: 75, name: 简答, per_paper: 0, marks: 1, minutes: 2}
    chapters:
      - code: "0101"
        name: 第一章
        sections:
          - {code: "010101", name: 第一节}
)");
    writeFile(dir + "/outline.yaml", R"(headings:
  - id: "01"
    name: 法规
    groups:
      - id: "010101"
        name: 责任
        points:
          - {id: "010101000001", title: 责任制}
)");
    writeFile(dir + "/questions-1.yaml", R"(- chapter: "010101"
  questions:
    - type: 61
      answer: B
      options: 4
      points: ["010101000001"]
      text: 题目
    - type: 75
      answer: "1"
      options: 1
      text: 简答题
)");
}

// Points to the demo source kept in the source tree. upgradeMadeForABaseFitsIt also reads the
// sibling folder with "-upgrade" appended.
QString sourceDir()
{
    return QStringLiteral(EXAMDESK_SOURCE_DIR) + QStringLiteral("/data/demo");
}

} // namespace

class TestBankTool : public QObject
{
    Q_OBJECT

private slots:
    void demoBankIsSoundAndCounted()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("demo.db"));
        const BankSource source = loadBankSource(sourceDir());
        buildBank(source, out, kKey, QDate(2026, 12, 13));

        bank::Database db;
        db.open(out, kKey);
        // checkBank returns a list of problems, so an empty list means the bank has every table
        // and column it checks for.
        QCOMPARE(checkBank(db), QStringList());
        // Every chapter counts the questions at and below it; every point and outline row the questions naming it.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tab_kmmc k WHERE C3 <> (SELECT count(*) FROM tab_answ "
                                          "WHERE substr(a10,1,length(k.C1)) = k.C1)"))
                     .toInt(),
                 0);
        // Unpivots the ten columns k3 to k12 into (a1, k) rows, so a question naming a point in
        // any of them is found. Counting DISTINCT a1 later counts a question naming the same point
        // twice only once.
        const QString names =
            QStringLiteral("(SELECT a1, k3 AS k FROM tab_answ UNION ALL SELECT a1,k4 FROM tab_answ "
                           "UNION ALL SELECT a1,k5 FROM tab_answ UNION ALL SELECT a1,k6 FROM tab_answ "
                           "UNION ALL SELECT a1,k7 FROM tab_answ UNION ALL SELECT a1,k8 FROM tab_answ "
                           "UNION ALL SELECT a1,k9 FROM tab_answ UNION ALL SELECT a1,k10 FROM tab_answ "
                           "UNION ALL SELECT a1,k11 FROM tab_answ UNION ALL SELECT a1,k12 FROM tab_answ)");
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT count(*) FROM tab_rule r WHERE q <> (SELECT count(DISTINCT a1) FROM %1 "
                                     "WHERE k = r.ftid)")
                          .arg(names))
                .toInt(),
            0);
        // An outline row with id "01" counts every question naming a point whose id begins with
        // "01".
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT count(*) FROM tab_fgmc f WHERE q <> (SELECT count(DISTINCT a1) FROM %1 "
                                     "WHERE substr(k,1,length(f.id)) = f.id)")
                          .arg(names))
                .toInt(),
            0);
        QVERIFY(db.scalar(QStringLiteral("SELECT count(*) FROM tab_answ")).toInt() >= 160);
        // A freshly built bank has f1 equal to 0 and e2 unset for every question.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tab_answ WHERE f1 <> 0 OR e2 IS NOT NULL")).toInt(), 0);
        // Case questions find their stems by the first 16 characters of their ids.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tab_answ a WHERE instr(a1,'-') > 0 AND NOT EXISTS "
                                          "(SELECT 1 FROM tab_title t WHERE t.A1 = substr(a.a1,1,16))"))
                     .toInt(),
                 0);
        // The plan's exam date is read back as text and compared exactly.
        QCOMPARE(db.scalar(QStringLiteral("SELECT ExamDate FROM tab_plan")).toString(), QStringLiteral("2027-06-13"));
        // The demo has four subjects, each with its own type table tab_tx1 to tab_tx4. The
        // products B2*B3 over each table must sum to exactly 100.
        for (int subject = 1; subject <= 4; ++subject)
            QCOMPARE(db.scalar(QStringLiteral("SELECT sum(B2*B3) FROM tab_tx%1").arg(subject)).toDouble(), 100.0);
    }

    // Each row spoils one file by replacing the first occurrence of the text in "from" with "to".
    // It then expects that file's name, a line number and words in the message. An empty "words"
    // matches any message.
    void sourceErrorsNameFileAndLine_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("words");
        QTest::newRow("unknown chapter") << "questions-1.yaml"
                                         << "\"010101\""
                                         << "\"010109\"" << 1 << "leaf section";
        QTest::newRow("answer outside the options") << "questions-1.yaml"
                                                    << "answer: B"
                                                    << "answer: F" << 4 << "does not show";
        QTest::newRow("unknown point") << "questions-1.yaml"
                                       << "[\"010101000001\"]"
                                       << "[\"010101000009\"]" << 6 << "010101000009";
        QTest::newRow("unknown type") << "questions-1.yaml"
                                      << "type: 61"
                                      << "type: 62" << 3 << "type table";
        QTest::newRow("self-assessed answer") << "questions-1.yaml"
                                              << "answer: \"1\""
                                              << "answer: A" << 9 << "\"1\"";
        QTest::newRow("bad section code") << "bank.yaml"
                                          << "\"010101\""
                                          << "\"020101\"" << 14 << "section code";
        QTest::newRow("broken yaml") << "outline.yaml"
                                     << "name: 责任"
                                     << "name: [责任" << 7 << "";
        QTest::newRow("point outside its group") << "outline.yaml"
                                                 << "\"010101000001\""
                                                 << "\"010201000001\"" << 8 << "beginning with 010101";
    }

    void sourceErrorsNameFileAndLine()
    {
        QFETCH(QString, file);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, line);
        QFETCH(QString, words);
        QTemporaryDir dir;
        writeMiniSource(dir.path());
        // Loading the unspoilt source first shows that any error below comes from the single
        // replacement.
        loadBankSource(dir.path()); // sound before it is spoilt

        QFile f(dir.filePath(file));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(f.readAll());
        f.close();
        QVERIFY(text.contains(from));
        // Only the first occurrence is replaced, at indexOf(from), which is what the line numbers
        // in the rows assume.
        writeFile(dir.filePath(file), text.replace(text.indexOf(from), from.size(), to).toUtf8());
        try {
            loadBankSource(dir.path());
            QFAIL("the spoilt source was accepted");
        } catch (const SourceError &e) {
            // The error may carry a longer path, so only the file name is compared.
            QCOMPARE(QFileInfo(e.file).fileName(), file);
            QCOMPARE(e.line, line);
            QVERIFY2(e.message.contains(words), qPrintable(e.message));
        }
    }

    void existingBankIsNeverOverwritten()
    {
        QTemporaryDir dir;
        writeMiniSource(dir.path());
        const BankSource source = loadBankSource(dir.path());
        const QString out = dir.filePath(QStringLiteral("bank.db"));
        writeFile(out, "the candidate's progress");
        // Both builders refuse the existing file by throwing FileError. The bytes checked next
        // show that neither wrote anything first.
        QVERIFY_THROWS_EXCEPTION(bank::FileError, buildBank(source, out, kKey, QDate(2026, 12, 13)));
        QVERIFY_THROWS_EXCEPTION(bank::FileError, buildUpgrade(source, out, QStringLiteral("UP1")));
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("the candidate's progress"));
        // The trailing true allows replacing the file. The two questions counted are those of the
        // mini source.
        buildBank(source, out, kKey, QDate(2026, 12, 13), true);
        bank::Database db;
        db.open(out, kKey);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tab_answ")).toInt(), 2);
    }

    // A bank holds the candidate's progress: the tool writes it for its owner alone, whatever the umask, also when
    // it replaces one.
    void aWrittenBankIsTheCandidatesAlone_data()
    {
        QTest::addColumn<int>("umask");
        QTest::newRow("lax umask") << 0;
        // Under 0277 a new file would get at most 0400 (0666 masked by 0277), so 0600 can only
        // come from the tool setting the mode itself.
        QTest::newRow("strict umask") << 0277;
    }

    void aWrittenBankIsTheCandidatesAlone()
    {
        QFETCH(int, umask);
        QTemporaryDir dir;
        writeMiniSource(dir.path());
        const BankSource source = loadBankSource(dir.path());
        const QString out = dir.filePath(QStringLiteral("bank.db"));
        // The guard keeps the umask for both builds and restores it when the test ends.
        const UmaskGuard guard(umask);
        buildBank(source, out, kKey, QDate(2026, 12, 13));
        QCOMPARE(fileMode(out), 0600);
        // The mode is widened first, so the second check shows that replacing a bank resets the
        // mode rather than keeping the old file's.
        setFileMode(out, 0644);
        buildBank(source, out, kKey, QDate(2026, 12, 13), true);
        QCOMPARE(fileMode(out), 0600);
    }

    void upgradeFileIsPlainWithItsIdentityFirst()
    {
        QTemporaryDir dir;
        writeMiniSource(dir.path());
        const QString out = dir.filePath(QStringLiteral("up.db"));
        buildUpgrade(loadBankSource(dir.path()), out, QStringLiteral("TEST-UP-1"));
        bank::Database db;
        // The upgrade is plain, so it opens with an empty key.
        db.open(out, QByteArray());
        // The exact list also checks that no other tables, such as tab_plan or the type tables,
        // are in an upgrade.
        QCOMPARE(db.tableNames(),
                 QStringList({"tab_answ", "tab_exer", "tab_fgmc", "tab_kmmc", "tab_rule", "tab_sj", "tab_title"}));
        QCOMPARE(db.scalar(QStringLiteral("SELECT sjbs||'/'||cpbs FROM tab_sj")).toString(),
                 QStringLiteral("TEST-UP-1/TEST"));
        // The bank has its subjects already; an upgrade brings chapters and sections only.
        QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(C1) FROM tab_kmmc")).toString(),
                 QStringLiteral("0101,010101"));
    }

    // An upgrade made for a base carries the base's rows as they are there, in the base's order, and orders its new
    // rows after all of the base's; one that would clash with the base is refused with every problem named.
    void upgradeMadeForABaseFitsIt()
    {
        QTemporaryDir dir;
        const BankSource base = loadBankSource(sourceDir());
        const QString out = dir.filePath(QStringLiteral("up.db"));
        buildUpgrade(loadBankSource(sourceDir() + QStringLiteral("-upgrade")), out, QStringLiteral("UP1"), false,
                     &base);
        bank::Database db;
        db.open(out, QByteArray());
        // Chapters new to the upgrade are numbered after all of the base's. With a base of N
        // chapters, the first is N+1.
        QCOMPARE(db.scalar(QStringLiteral("SELECT min(bh) FROM tab_kmmc")).toInt(), base.chapters.size() + 1);
        qsizetype heading = 0;
        // Finds the index of heading "05" in the base's outline. Heading "05" appears in both
        // sources and keeps the base's position, index plus one, while the upgrade's other outline
        // rows start after the base's last.
        while (heading < base.outline.size() && base.outline.at(heading).id != QLatin1String("05"))
            ++heading;
        QCOMPARE(db.scalar(QStringLiteral("SELECT bh FROM tab_fgmc WHERE id='05'")).toInt(), heading + 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT min(bh) FROM tab_fgmc WHERE id<>'05'")).toInt(),
                 base.outline.size() + 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tab_title")).toInt(), 1);

        writeMiniSource(dir.path());
        const BankSource mini = loadBankSource(dir.path());
        // The copy renames one chapter and keeps the same question as the base. One build
        // therefore has two clashes, and both must appear in one error.
        BankSource changed = mini;
        changed.chapters[1].name = QStringLiteral("改名的章");
        try {
            buildUpgrade(changed, dir.filePath(QStringLiteral("clash.db")), QStringLiteral("UP2"), false, &mini);
            QFAIL("an upgrade clashing with its base was written");
        } catch (const std::runtime_error &e) {
            const QString what = QString::fromUtf8(e.what());
            QVERIFY2(what.contains(QLatin1String("chapter 0101 differs")), e.what());
            QVERIFY2(what.contains(QLatin1String("question id 010101000001 is in the base")), e.what());
        }
        // A refused upgrade leaves no file behind.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("clash.db"))));
    }

    // The check compares a bank with the tables a bank must have; a bank that lacks one, or a column of one, is
    // reported by name.
    void checkNamesWhatABankLacks()
    {
        QTemporaryDir dir;
        writeMiniSource(dir.path());
        const QString out = dir.filePath(QStringLiteral("bank.db"));
        buildBank(loadBankSource(dir.path()), out, kKey, QDate(2026, 12, 13));
        bank::Database db;
        db.open(out, kKey);
        QCOMPARE(checkBank(db), QStringList());
        // Drops tab_sj and recreates tab_rz without its D1 column, giving one missing table and
        // one missing column.
        db.execScript(QStringLiteral("DROP TABLE tab_sj; DROP TABLE tab_rz; CREATE TABLE tab_rz (A1 TEXT PRIMARY KEY, "
                                     "A2 INTEGER, A3 INTEGER, B1 INTEGER, B2 INTEGER, A4 TEXT)"));
        // The comparison is exact, including the order of the two messages.
        QCOMPARE(checkBank(db), QStringList({"table tab_rz lacks column D1", "missing table tab_sj"}));
    }

    void synthBankIsWrittenLikeABuiltBank()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("synth.db"));
        bank::SynthOptions options;
        options.questions = 40;
        options.leafChapters = 10;
        options.points = 20;
        bank::writeSynthBank(out, kKey, options);
        // Neither a .building file nor a -wal file is left, so the whole bank is in the one file.
        QVERIFY(!QFile::exists(out + QStringLiteral(".building")));
        QVERIFY(!QFile::exists(out + QStringLiteral("-wal")));
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        // An existing bank is never overwritten unless asked.
        QVERIFY_THROWS_EXCEPTION(bank::FileError, bank::writeSynthBank(out, kKey, options));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        file.close();
        // Fewer questions on the overwrite, so a count of 30 below shows that the file really was
        // replaced.
        options.questions = 30;
        bank::writeSynthBank(out, kKey, options, true);
        bank::Database db;
        db.open(out, kKey);
        QCOMPARE(checkBank(db), QStringList());
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tab_answ")).toInt(), 30);
        // The candidate's history comes with it: one case stem with its four sub-questions, the papers listed
        // with their tables, a day row for every day of the period, and the chapter tree counting the answers.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tab_title")).toInt(), 1);
        // A sub-question's id has a stem id as its first 16 characters and ends in a dash plus one
        // character.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tab_answ WHERE substr(a1,1,16) IN "
                                          "(SELECT A1 FROM tab_title) AND a1 LIKE '%-_'"))
                     .toInt(),
                 4);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tab_rz")).toInt(), options.studyDays);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tab_cj")).toInt(), options.papers);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE 'tab_exam%'")).toInt(),
                 options.papers);
        // Rows whose C1 has two characters are the top of the chapter tree. Their C4 values must
        // add up to the number of questions with e2 set.
        QCOMPARE(db.scalar(QStringLiteral("SELECT sum(C4) FROM tab_kmmc WHERE length(C1)=2")).toInt(),
                 db.scalar(QStringLiteral("SELECT count(*) FROM tab_answ WHERE e2 IS NOT NULL")).toInt());
    }
};

EXAMDESK_TEST_MAIN(TestBankTool)
#include "tst_banktool.moc"
