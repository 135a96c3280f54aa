#include "bank/domain/ProgramValues.h"
#include "bank/domain/Schema.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Database.h"
#include "bank/files/Backup.h"
#include "bank/files/BankSettings.h"
#include "bank/tool/BankBuilder.h"
#include "bank/tool/BankSource.h"
#include "common/TestBank.h"
#include "common/TestMain.h"
#include "exam/PaperDraw.h"
#include "platform/shell/Dialogs.h"
#include "practice/PracticeSelection.h"
#include "practice/QuestionSet.h"
#include "tools/BankUpgrade.h"
#include "tools/win/Tfrmstxz.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

using tools::ApplyUpgrade;

namespace {

// The rows of a good upgrade for the test bank: a section under the existing chapter 0101, whose identical row it
// carries (with counters and an order of its own, which do not count), a new chapter 0102 with a section; an
// outline group under the existing heading 01 and a point in it; a carried identical point; three questions, one
// of them a case with its stem. The candidate's columns and the counters of the file hold values that must not
// reach the bank.
const char *kGoodRows = R"SQL(
INSERT INTO tab_sj (sjbs,cpbs) VALUES ('UPG-1','TEST');
INSERT INTO tab_kmmc (C1,C1_1,C2,C3,C4,D1,D2,C6,C7,bh,jx) VALUES
  ('0101','第一章提示','第一章',99,9,9,9,'55','0',50,NULL),
  ('010103','第三节提示','第三节',9,9,9,9,'9',NULL,51,NULL),
  ('0102','第二章提示','第二章',9,9,9,9,'9','0',52,'本章导学'),
  ('010201','第二章第一节','第一节',9,9,9,9,'9',NULL,53,NULL);
INSERT INTO tab_fgmc (id,n,bh,q,q1,q2,q4) VALUES ('01','安全',9,5,5,5,5), ('010102','新组',10,7,7,7,7);
INSERT INTO tab_rule (ftid,id,sn,n,q,q1,q2,q4) VALUES
  ('01010100001','010101','责任制的内容  ',NULL,9,9,9,9),
  ('01010200001','010102','新考点',X'7B5C727466317D',9,9,9,9);
INSERT INTO tab_answ (a1,a2,a2_1,k3,k4,a10,a13,a14,e1,e2,e2_1,e3,e4,f1,xx,csbs,ecount) VALUES
  ('U1','A',4,'01010200001','01010100001','010201',61,'笔记','2020-01-01','B','B',2,-3,NULL,1,'Y',3),
  ('U2','AB',4,NULL,NULL,'010103',65,NULL,NULL,NULL,NULL,NULL,NULL,1,1,NULL,NULL),
  ('UC010201-001-0001','ABD',5,'01010200001',NULL,'010201',66,NULL,NULL,NULL,NULL,NULL,NULL,0,2,NULL,0);
INSERT INTO tab_exer (a1,a15,jx) VALUES ('U1',X'7B5C72746631207531207D',NULL), ('U2',X'7B7D',NULL),
  ('UC010201-001-0001',X'7B7D',X'7B7D');
INSERT INTO tab_title (A1,a15) VALUES ('UC010201-001-000',X'7B5C727466312063617365207D');
)SQL";

// A database file of the bank's layout holding the rows an upgrade carries: made as the bank tool makes them,
// plain unless a key is given, in write-ahead mode when asked (the file then says so in its header).
void writeUpgrade(const QString &path, const QString &sql, const QByteArray &key = QByteArray(), bool wal = false)
{
    bank::Database db;
    db.open(path, key, bank::Database::OpenMode::Create);
    bank::Schema::createFixedTables(db);
    for (const char *table : {"tab_tx1", "tab_tx2", "tab_tx3", "tab_tx4", "tab_tx5", "tab_rz", "tab_plan", "tab_cj"})
        db.exec(QStringLiteral("DROP TABLE ") + QLatin1String(table));
    db.execScript(sql);
    if (!wal)
        db.scalar(QStringLiteral("PRAGMA journal_mode=DELETE"));
    db.close();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every table of the bank with its declaration and every value with its type, in row order: equal dumps mean the
// bank's content is the same to the byte.
QByteArray bankDump(bank::Database &db)
{
    QByteArray dump;
    bank::Statement tables(db, QStringLiteral("SELECT name, sql FROM main.sqlite_master ORDER BY name"));
    QStringList names;
    while (tables.step()) {
        dump += tables.value(1).toString().toUtf8() + '\n';
        if (tables.value(1).toString().startsWith(QLatin1String("CREATE TABLE")))
            names << tables.value(0).toString();
    }
    for (const QString &name : names) {
        bank::Statement rows(db,
                             QStringLiteral("SELECT * FROM main.%1 ORDER BY rowid").arg(bank::quoteIdentifier(name)));
        while (rows.step())
            for (int c = 0; c < rows.columnCount(); ++c)
                dump += QByteArray(rows.value(c).typeName() ? rows.value(c).typeName() : "null") + ':' +
                        rows.value(c).toByteArray().toHex() + (c + 1 < rows.columnCount() ? ',' : '\n');
    }
    return dump;
}

QStringList attachedSchemas(bank::Database &db)
{
    QStringList names;
    bank::Statement list(db, QStringLiteral("PRAGMA database_list"));
    while (list.step())
        names << list.value(1).toString();
    return names;
}

QString message(const tools::UpgradeNotice &notice)
{
    return notice.caption + QLatin1Char('|') + notice.text + QLatin1Char('|') + QString::number(notice.icon);
}

const QString kApplied = QStringLiteral("提示|升级成功！|0");
const QString kFailed = QStringLiteral("提示|升级失败！|2");
const QString kUnreadable = QStringLiteral("错误|无法打开升级文件！|2");

// The test bank opened by the data module, and a folder for upgrade files.
struct Fixture
{
    TestBank bank;
    QTemporaryDir files;
    std::unique_ptr<bank::TDM1> dm;
    Fixture()
    {
        bank::pv() = bank::ProgramValues();
        dm = std::make_unique<bank::TDM1>(bank.appPath());
    }
    QString file(const QString &name) const { return files.filePath(name); }
    QString goodFile(const QString &name = QStringLiteral("upgrade.db"), const QString &more = QString()) const
    {
        writeUpgrade(file(name), QString::fromUtf8(kGoodRows) + more);
        return file(name);
    }
    QVariant value(const char *sql) { return dm->ADOCn1.scalar(QString::fromUtf8(sql)); }
};

QStringList column(bank::Dataset &set, const QString &field)
{
    QStringList values;
    for (int row = 0; row < set.recordCount(); ++row)
        values << set.valueAt(row, set.fieldIndex(field)).toString();
    return values;
}

} // namespace

class TestUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        shell::Dialogs::clearQueue();
        shell::Dialogs::clearLog();
    }

    void newQuestionsArePractisedDrawnAndCounted()
    {
        Fixture f;
        QVERIFY(f.dm->DbConnected);
        f.dm->Cn1Table_kmmc.open();
        QCOMPARE(message(ApplyUpgrade(*f.dm, f.goodFile())), kApplied);

        // The open chapter list shows the new chapters without being opened again.
        QVERIFY(f.dm->Cn1Table_kmmc.locate(QStringLiteral("C1"), QStringLiteral("010201")));
        // Chapter practice offers every new question as new, the voided one of the file included.
        QVERIFY(practice::LoadQuestionSet(
            *f.dm, practice::ChapterPracticeSql(QStringLiteral("01"), practice::PracticeMode::New)));
        const QStringList practised = column(f.dm->Cn1Query_tm, QStringLiteral("a1"));
        for (const char *id : {"U1", "U2", "UC010201-001-0001"})
            QVERIFY2(practised.contains(QLatin1String(id)), id);
        // A mock exam of subject 1 can draw them.
        QVERIFY(exam::DrawRandomQuestions(*f.dm, 61, 100, QStringLiteral("01")).contains(QStringLiteral("U1")));
        QVERIFY(exam::DrawRandomQuestions(*f.dm, 65, 100, QStringLiteral("01")).contains(QStringLiteral("U2")));

        // The candidate's columns are empty and the state is ordinary.
        QCOMPARE(f.value("SELECT count(*) FROM tab_answ WHERE a1 IN ('U1','U2','UC010201-001-0001') AND f1=0 AND "
                         "ecount=0 AND coalesce(e1,e2,e2_1,e3,e4,a14,csbs) IS NULL")
                     .toInt(),
                 3);
        // Chapters: new rows start at zero, and every chapter above a new question counts it.
        QCOMPARE(f.value("SELECT group_concat(C1||'='||C3||'/'||C4||D1||D2||C6, ' ') FROM "
                         "(SELECT * FROM tab_kmmc ORDER BY C1)")
                     .toString(),
                 QStringLiteral("0=7/0000 01=6/0000 0101=4/0000 010101=2/0000 010102=1/0000 010103=1/0000 "
                                "0102=2/0000 010201=2/0000 02=1/0000 020101=1/0000"));
        QCOMPARE(f.value("SELECT C2||bh||jx FROM tab_kmmc WHERE C1='0102'").toString(),
                 QStringLiteral("第二章52本章导学"));
        // Points and outline rows: a question counts once per node, however many of its points lie below it.
        QCOMPARE(f.value("SELECT group_concat(ftid||'='||q||q1||q2||q4, ' ') FROM (SELECT * FROM tab_rule ORDER BY "
                         "ftid)")
                     .toString(),
                 QStringLiteral("01010100001=2000 01010100002=1000 01010200001=2000 02010100001=1000"));
        QCOMPARE(f.value("SELECT group_concat(id||'='||q||q1||q2||q4, ' ') FROM (SELECT * FROM tab_fgmc ORDER BY id)")
                     .toString(),
                 QStringLiteral("01=2000 010101=1000 010102=2000 02=0000 020101=0000"));
        QCOMPARE(f.value("SELECT hex(a15) FROM tab_title WHERE A1='UC010201-001-000'").toString(),
                 QStringLiteral("7B5C727466312063617365207D"));
        QCOMPARE(f.value("SELECT group_concat(sjbs||'/'||cpbs) FROM tab_sj").toString(),
                 QStringLiteral("BASE/TEST,UPG-1/TEST"));
        // A copy of the bank was taken before.
        const QList<bank::BackupInfo> backups = bank::listBackups(f.bank.bankPath());
        QCOMPARE(backups.size(), 1);
        QCOMPARE(backups.first().kind, bank::BackupKind::Upgrade);
        QCOMPARE(attachedSchemas(f.dm->ADOCn1), QStringList{QStringLiteral("main")});
    }

    void aFileAppliesOnceAndOnlyForItsProduct()
    {
        Fixture f;
        const QString good = f.goodFile();
        writeUpgrade(f.file(QStringLiteral("other.db")),
                     QString::fromUtf8(kGoodRows).replace(QStringLiteral("'TEST'"), QStringLiteral("'OTHER'")));
        QCOMPARE(message(ApplyUpgrade(*f.dm, f.file(QStringLiteral("other.db")))),
                 QStringLiteral("提示|升级文件不属于本软件！|1"));
        QCOMPARE(message(ApplyUpgrade(*f.dm, good)), kApplied);
        const QByteArray after = bankDump(f.dm->ADOCn1);
        QCOMPARE(message(ApplyUpgrade(*f.dm, good)), QStringLiteral("提示|您已升级过了！|1"));
        QCOMPARE(bankDump(f.dm->ADOCn1), after);
    }

    void blanksAroundAPathAndQuotesInItWork()
    {
        Fixture f;
        // Left in write-ahead mode by its maker: it is read as the file alone, and nothing is written beside it.
        const QString path = f.file(QStringLiteral("it's an 'upgrade'.db"));
        writeUpgrade(path, QString::fromUtf8(kGoodRows), QByteArray(), true);
        const QByteArray chosen = fileBytes(path);
        QCOMPARE(int(chosen.at(18)), 2);
        QCOMPARE(message(ApplyUpgrade(*f.dm, QStringLiteral("  ") + path + QStringLiteral(" \t"))), kApplied);
        QCOMPARE(f.value("SELECT count(*) FROM tab_answ WHERE a1 LIKE 'U%'").toInt(), 3);
        QCOMPARE(fileBytes(path), chosen);
        QCOMPARE(QDir(f.files.path()).entryList(QDir::Files), QStringList{QStringLiteral("it's an 'upgrade'.db")});
    }

    void aFailedCopyLeavesNothing_data()
    {
        QTest::addColumn<QString>("bankSql");
        QTest::addColumn<QString>("fileSql");
        QTest::newRow("a question id the bank has") << ""
                                                    << "INSERT INTO tab_answ (a1,a10,a13) VALUES ('q3','010201',61);";
        QTest::newRow("a question text the bank has") << ""
                                                      << "INSERT INTO tab_exer (a1) VALUES ('Q1');";
        QTest::newRow("a chapter with other content") << ""
                                                      << "UPDATE tab_kmmc SET C2='另一章' WHERE C1='0101';";
        QTest::newRow("a point with other content")
            << ""
            << "UPDATE tab_rule SET sn='责任制的内容' WHERE ftid='01010100001';";
        QTest::newRow("an outline row with another name") << ""
                                                          << "UPDATE tab_fgmc SET n='安全生产' WHERE id='01';";
        QTest::newRow("a stem with other text") << "INSERT INTO tab_title (A1,a15) VALUES ('UC010201-001-000',X'7B7D');"
                                                << "";
    }

    void aFailedCopyLeavesNothing()
    {
        QFETCH(QString, bankSql);
        QFETCH(QString, fileSql);
        Fixture f;
        if (!bankSql.isEmpty())
            f.dm->ADOCn1.execScript(bankSql);
        const QString path = f.goodFile(QStringLiteral("upgrade.db"), fileSql);
        const QByteArray before = bankDump(f.dm->ADOCn1);
        QCOMPARE(message(ApplyUpgrade(*f.dm, path)), kFailed);
        QCOMPARE(bankDump(f.dm->ADOCn1), before);
        QCOMPARE(attachedSchemas(f.dm->ADOCn1), QStringList{QStringLiteral("main")});
    }

    void hostileFilesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind"); // how the file is made
        QTest::addColumn<QString>("sql");  // added to a good upgrade's rows
        QTest::addColumn<QString>("expected");
        const QString refused = kUnreadable;
        QTest::newRow("no path") << ""
                                 << "none"
                                 << ""
                                 << "提示|请点击文件夹按钮选择升级文件！|1";
        QTest::newRow("missing file") << "missing.db"
                                      << "none"
                                      << "" << refused;
        QTest::newRow("a folder") << "folder.db"
                                  << "folder"
                                  << "" << refused;
        QTest::newRow("empty file") << "empty.db"
                                    << "bytes"
                                    << "" << refused;
        QTest::newRow("garbage") << "garbage.db"
                                 << "bytes"
                                 << "这不是数据库" << refused;
        QTest::newRow("encrypted") << "encrypted.db"
                                   << "encrypted"
                                   << "" << refused;
        QTest::newRow("tab_answ is a view")
            << "view.db"
            << "upgrade"
            << "DROP TABLE tab_answ; CREATE VIEW tab_answ AS SELECT * FROM tab_exer;" << refused;
        QTest::newRow("a trigger") << "trigger.db"
                                   << "upgrade"
                                   << "CREATE TRIGGER t AFTER INSERT ON tab_sj BEGIN DELETE FROM tab_kmmc; END;"
                                   << refused;
        QTest::newRow("a virtual table")
            << "virtual.db"
            << "upgrade"
            << "DROP TABLE tab_fgmc; CREATE VIRTUAL TABLE tab_fgmc USING fts3(id,n,bh,q,q1,q2,q4);" << refused;
        QTest::newRow("a column missing")
            << "column.db"
            << "upgrade"
            << "DROP TABLE tab_rule; CREATE TABLE tab_rule (ftid TEXT, id TEXT, sn TEXT, q, q1, q2, q4);" << refused;
        QTest::newRow("no identity table") << "identity.db"
                                           << "upgrade"
                                           << "DROP TABLE tab_sj;" << refused;
        QTest::newRow("a quote in the name") << "x'); DROP TABLE tab_answ; --.db"
                                             << "bytes"
                                             << "SQLite format 3" << refused;
    }

    void hostileFilesAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        Fixture f;
        const QString path = name.isEmpty() ? QStringLiteral("   ") : f.file(name);
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == QLatin1String("bytes")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(sql.toUtf8().repeated(sql.isEmpty() ? 0 : 200));
        } else if (kind == QLatin1String("encrypted")) {
            writeUpgrade(path, QString::fromUtf8(kGoodRows), QByteArrayLiteral("secret"));
        } else if (kind == QLatin1String("upgrade")) {
            writeUpgrade(path, QString::fromUtf8(kGoodRows) + sql);
        }
        const QStringList beside = QDir(f.files.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const QByteArray chosen = fileBytes(path);
        const QByteArray before = bankDump(f.dm->ADOCn1);

        QCOMPARE(message(ApplyUpgrade(*f.dm, path)), expected);
        QCOMPARE(bankDump(f.dm->ADOCn1), before);
        QCOMPARE(fileBytes(path), chosen);
        QCOMPARE(QDir(f.files.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), beside);
        QCOMPARE(attachedSchemas(f.dm->ADOCn1), QStringList{QStringLiteral("main")});
        QVERIFY(bank::listBackups(f.bank.bankPath()).isEmpty());
    }

    // The sample shipped with the program, made for the demo bank as the build makes it, applies once.
    void theSampleUpgradeAppliesToTheDemoBank()
    {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("data")));
        QFile ini(folder.filePath(QStringLiteral("data/bank.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[General]\npassword=" + TestBank::key() + "\n");
        ini.close();
        const QString sources = QStringLiteral(EXAMDESK_SOURCE_DIR "/data/");
        const banktool::BankSource demo = banktool::loadBankSource(sources + QStringLiteral("demo"));
        banktool::buildBank(demo, folder.filePath(QLatin1String(bank::kBankFile)), TestBank::key(),
                            QDate(2026, 12, 13));
        const QString sample = folder.filePath(QStringLiteral("upgrade.db"));
        banktool::buildUpgrade(banktool::loadBankSource(sources + QStringLiteral("demo-upgrade")), sample,
                               QStringLiteral("EXD-AQ-2027-UPG1"), false, &demo);

        bank::TDM1 dm(folder.path());
        const qint64 subjectBefore =
            dm.ADOCn1.scalar(QStringLiteral("SELECT C3 FROM tab_kmmc WHERE C1='05'")).toLongLong();
        QCOMPARE(message(ApplyUpgrade(dm, sample)), kApplied);
        QCOMPARE(message(ApplyUpgrade(dm, sample)), QStringLiteral("提示|您已升级过了！|1"));
        QCOMPARE(dm.ADOCn1.scalar(QStringLiteral("SELECT C3 FROM tab_kmmc WHERE C1='05'")).toLongLong(),
                 subjectBefore + 4);
        QCOMPARE(dm.ADOCn1
                     .scalar(QStringLiteral("SELECT group_concat(C1||'='||C3) FROM (SELECT * FROM tab_kmmc WHERE "
                                            "C1 LIKE '0503%' ORDER BY bh)"))
                     .toString(),
                 QStringLiteral("0503=4,050301=3,050302=1"));
        QCOMPARE(dm.ADOCn1
                     .scalar(QStringLiteral("SELECT group_concat(ftid||'='||q) FROM (SELECT * FROM tab_rule WHERE "
                                            "id='050300' ORDER BY ftid)"))
                     .toString(),
                 QStringLiteral("050300000001=1,050300000002=2,050300000003=2"));
        QCOMPARE(dm.ADOCn1
                     .scalar(QStringLiteral("SELECT count(*) FROM tab_title t JOIN tab_answ a ON "
                                            "substr(a.a1,1,16)=t.A1 WHERE a.a10='050301'"))
                     .toInt(),
                 2);
    }

    void theWindowChoosesAndApplies()
    {
        Fixture f;
        const QString good = f.goodFile();
        tools::Tfrmstxz window(*f.dm);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("题库升级"));
        QCOMPARE(window.size(), QSize(305, 158));
        QCOMPARE(window.Label1->text(), QStringLiteral("建议先下载升级题库，然后选择本地升级！"));
        QCOMPARE(window.RadioGroup1->title(), QStringLiteral("选择升级方式"));
        QVERIFY(window.localUpgrade->isChecked());
        QVERIFY(window.Edit1->isVisible() && window.SpeedButton1->isVisible());
        QCOMPARE(window.epFocusButton1->text(), QStringLiteral("开始升级"));
        QCOMPARE(window.epFocusButton3->text(), QStringLiteral("关闭"));
        QCOMPARE(tools::Tfrmstxz::fileFilter(), QStringLiteral("升级文件(*.db);;所有文件(*)"));

        // Nothing chosen yet; then the folder button fills the path, and the upgrade runs once.
        shell::Dialogs::queueResult(1);
        window.epFocusButton1->click();
        shell::Dialogs::queueFileName(good);
        window.SpeedButton1->click();
        QCOMPARE(window.Edit1->text(), good);
        shell::Dialogs::queueResult(1);
        window.epFocusButton1->click();
        shell::Dialogs::queueResult(1);
        window.epFocusButton1->click();
        QCOMPARE(shell::Dialogs::log(),
                 (QStringList{QStringLiteral("提示|请点击文件夹按钮选择升级文件！"), QStringLiteral("提示|升级成功！"),
                              QStringLiteral("提示|您已升级过了！")}));
        window.epFocusButton3->click();
        QVERIFY(!window.isVisible());
    }
};

EXAMDESK_TEST_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
