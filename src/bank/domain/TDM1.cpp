#include "bank/domain/TDM1.h"

#include "bank/domain/AnswerHistory.h"
#include "bank/domain/Counters.h"
#include "bank/domain/ProgramValues.h"
#include "bank/domain/Schema.h"
#include "bank/domain/StudyText.h"
#include "bank/engine/Clock.h"
#include "bank/files/BankSettings.h"
#include "bank/files/QuickCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <optional>

namespace bank {

PointLists PointLists::fromPoints(const QStringList &pointIds)
{
    PointLists lists;
    for (const QString &id : pointIds) {
        if (id.trimmed().isEmpty())
            break;
        lists.points << id;
        lists.nodes6 << id.left(6);
        lists.nodes2 << id.left(2);
    }
    return lists;
}

TDM1::TDM1(const QString &dataPath, QObject *parent) : QObject(parent)
{
    QString path = dataPath.isEmpty() ? QCoreApplication::applicationDirPath() : dataPath;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    pv().DataPath = path;

    Cn1Table_kmmc.setTable(QStringLiteral("tab_kmmc"), QStringLiteral("bh"));
    Cn1Table_tx.setTable(QStringLiteral("tab_tx1"));
    Cn1Table_rz.setTable(QStringLiteral("tab_rz"));
    Cn1Table_cj.setTable(QStringLiteral("tab_cj"));
    Cn1Table_fgmc.setTable(QStringLiteral("tab_fgmc"), QStringLiteral("bh"));
    Cn1Table_plan.setTable(QStringLiteral("tab_plan"));
    connect(&Cn1Table_kmmc, &Dataset::changed, this, [this](Dataset::Change change) {
        if (change != Dataset::Change::Removed)
            Cn1DS_kmmcDataChange();
    });
    // Rows that could not be read back after a rollback must not stay on show as if they were the bank's.
    ADOCn1.setUndoFailureFallback([this] { CloseAllDatasets(); });

    DataModuleCreate();
}

TDM1::~TDM1()
{
    m_quickCheck.reset(); // stops a check still running before the connection goes
}

void TDM1::DataModuleCreate()
{
    DbConnected = false;
    ConnectCause = ConnectFailure::None;
    ConnectError.clear();
    JournalReplayed = false;
    ForeignJournal.clear();
    BankDamaged = false;
    m_quickCheck.reset();
    const QString path = bankPath(pv().DataPath);
    try {
        ADOCn1.close();
        const QByteArray key = bankKey(pv().DataPath);
        if (key.isEmpty())
            throw FileError(FileError::Kind::Missing, pv().DataPath + QLatin1String(kSettingsFile),
                            QStringLiteral("no bank key setting"));
        ADOCn1.open(path, key);
        DbConnected = true;
        JournalReplayed = ADOCn1.journalReplayed();
        ForeignJournal = ADOCn1.foreignJournal();
        try {
            Schema::ensureIndexes(ADOCn1);
        } catch (const DbError &e) {
            // Only slower without them: the program reads the same rows by a scan.
            qCWarning(lcBank) << "the bank's indexes could not be made:" << e.what();
        }
        try {
            AnswerHistory::ensureTable(ADOCn1);
        } catch (const DbError &e) {
            // Answers are then refused when recorded, with the engine's reason, and the bank stays as it was.
            qCWarning(lcBank) << "the answer history could not be made:" << e.what();
        }
    } catch (const FileError &e) {
        ConnectError = QString::fromUtf8(e.what());
        const bool setting = e.path().endsWith(QLatin1String(kSettingsFile));
        switch (e.kind()) {
        case FileError::Kind::Missing:
            ConnectCause = setting ? ConnectFailure::MissingSetting : ConnectFailure::MissingFile;
            break;
        case FileError::Kind::Empty:
            ConnectCause = ConnectFailure::EmptyFile;
            break;
        case FileError::Kind::ReadOnly:
            ConnectCause = ConnectFailure::ReadOnly;
            break;
        case FileError::Kind::Full:
            ConnectCause = ConnectFailure::DiskFull;
            break;
        case FileError::Kind::Folder:
            ConnectCause = ConnectFailure::FolderInPlace;
            break;
        case FileError::Kind::Other:
            ConnectCause = ConnectFailure::Other;
            break;
        }
    } catch (const DbError &e) {
        ConnectError = QString::fromUtf8(e.what());
        switch (e.code()) {
        case DbCode::NotADatabase:
            ConnectCause = ConnectFailure::WrongKey;
            break;
        case DbCode::Corrupt:
            ConnectCause = ConnectFailure::Damaged;
            break;
        case DbCode::ReadOnly:
            ConnectCause = ConnectFailure::ReadOnly;
            break;
        case DbCode::CantOpen:
        case DbCode::IoError:
            // The engine names a file it cannot open or write; a folder that cannot be written is the usual cause.
            ConnectCause = BankFiles::canWrite(path) ? ConnectFailure::Other : ConnectFailure::ReadOnly;
            break;
        case DbCode::Full:
            ConnectCause = ConnectFailure::DiskFull;
            break;
        case DbCode::Busy:
        case DbCode::Locked:
            ConnectCause = ConnectFailure::Busy;
            break;
        default:
            ConnectCause = ConnectFailure::Other;
        }
    }
}

bool TDM1::QuickCheckDue()
{
    return DbConnected && quickCheckDue(lastSoundCheck(ADOCn1), Clock::today(), JournalReplayed);
}

void TDM1::StartQuickCheck()
{
    if (!DbConnected || m_quickCheck)
        return;
    m_quickCheck = std::make_unique<QuickCheck>(ADOCn1.path(), bankKey(pv().DataPath));
    connect(m_quickCheck.get(), &QuickCheck::finished, this, [this](bool sound, const QString &detail) {
        if (!sound) {
            ReportDamage(QStringLiteral("the quick check found the bank damaged: ") + detail);
        } else if (!detail.isEmpty()) {
            qCWarning(lcBank) << "the quick check could not run:" << detail;
        } else if (!BankDamaged) {
            // A bank that cannot take the date is checked again at the next start; nothing else depends on it.
            try {
                recordSoundCheck(ADOCn1, Clock::today());
            } catch (const std::exception &e) {
                qCWarning(lcBank) << "the day of the sound check cannot be kept:" << e.what();
            }
        }
        emit QuickCheckDone(sound);
    });
    m_quickCheck->start();
}

void TDM1::ReportDamage(const QString &detail)
{
    qCWarning(lcBank).noquote() << detail;
    if (BankDamaged)
        return;
    BankDamaged = true;
    try {
        ADOCn1.blockWrites();
    } catch (const DbError &e) {
        qCWarning(lcBank) << "writes to the damaged bank could not be blocked:" << e.what();
    }
    emit DamageFound();
}

void TDM1::RequireSoundBank() const
{
    if (BankDamaged)
        throw DbError(DbCode::Corrupt, QStringLiteral("the bank is damaged; nothing more is recorded into it"));
}

QList<Dataset *> TDM1::AllDatasets()
{
    return {&Cn1Table_kmmc, &Cn1Table_tx,   &Cn1Table_rz, &Cn1Table_cj, &Cn1Table_fgmc, &Cn1Table_plan,
            &Cn1Query1,     &Cn1Query2,     &Cn1Query3,   &Cn1Query_tm, &Cn1Query_exam, &cn1query_nr,
            &m_query,       &m_queryDetail, &ADOQ_kl,     &ADOQ_kmmc,   &ADOQuery3};
}

void TDM1::CloseAllDatasets()
{
    for (Dataset *dataset : AllDatasets())
        dataset->close();
}

void TDM1::RequeryOpenDatasets()
{
    for (Dataset *dataset : AllDatasets()) {
        if (!dataset->active())
            continue;
        try {
            dataset->requery();
        } catch (const std::exception &e) {
            qCWarning(lcBank) << dataset->objectName() << "cannot read its rows again and is closed:" << e.what();
            dataset->close();
        }
    }
}

void TDM1::SelectTypeTable(int subject)
{
    if (subject < 1 || subject > 5)
        subject = 1;
    Cn1Table_tx.setTable(QStringLiteral("tab_tx") + QString::number(subject));
}

namespace {

// Resets a cached statement however its reading ends, so that it holds no read of the bank and can be bound again.
class ResetOnExit
{
public:
    explicit ResetOnExit(Statement &stmt) : m_stmt(stmt) {}
    ~ResetOnExit() { m_stmt.reset(); }
    Q_DISABLE_COPY_MOVE(ResetOnExit)

private:
    Statement &m_stmt;
};

QString placeholders(qsizetype count)
{
    return QStringList(count, QStringLiteral("?")).join(QLatin1Char(','));
}

// A dataset read again inside a transaction holds rows the file may not keep; it reads them once more if the
// transaction rolls back.
void rereadOnRollback(Database &db, Dataset &dataset)
{
    QPointer<Dataset> guarded(&dataset);
    db.onRollback([guarded] {
        if (guarded && guarded->active())
            guarded->requery();
    });
}

// Brings the current row of a dataset to the values the engine just computed, without writing them again; the
// dataset reads its rows again if the transaction rolls back.
void showValues(Dataset &dataset, const QStringList &fields, const QVariantList &values)
{
    dataset.showStored(fields, values);
}

// The day's study time as the log row holds it. A time that is not one (written by hand or by another program)
// counts as none, so that the run's time is kept from now on; it is reported once.
qint64 storedDayTime(const QString &text)
{
    try {
        return TimeTextToSeconds(text);
    } catch (const ConversionError &) {
        static bool reported = false;
        if (!reported) {
            reported = true;
            qWarning("study log: today's time \"%s\" is no time; counted from zero", qPrintable(text));
        }
        return 0;
    }
}

// A transaction of its own when the caller has none, so that an update and the read of its result are not
// separated by another program's write.
void beginUnlessInTransaction(std::optional<Transaction> &tx, Database &db)
{
    if (!db.inTransaction())
        tx.emplace(db);
}

void commit(std::optional<Transaction> &tx)
{
    if (tx)
        tx->commit();
}

} // namespace

// Two programs may record into one bank (the bank tool beside the program, two accounts): every counter is added
// to in SQL, never written as a value computed from rows read earlier, and the datasets that hold the rows are
// then shown the values the engine computed.
void TDM1::RecordDayAnswer(int newToday, int wrong, int prevWrong)
{
    const QString today = Clock::todayText();
    const qint64 wrongAnswer = wrong == 2 ? 1 : 0;
    qint64 newQuestion = 0;
    qint64 wrongQuestions = 0; // the change in questions whose latest answer today is wrong
    if (newToday == 2) {
        newQuestion = 1;
        wrongQuestions = wrongAnswer;
    } else if (prevWrong == 1 && wrong == 2) {
        wrongQuestions = 1; // answered right earlier today, wrong now
    } else if (prevWrong == 2 && wrong == 1) {
        wrongQuestions = -1; // answered wrong earlier today, right now
    }

    std::optional<Transaction> tx;
    beginUnlessInTransaction(tx, ADOCn1);
    // B2 never goes below 0: a question voided and answered again may turn right without having been counted wrong.
    const int changed = ADOCn1
                            .cached(QStringLiteral("UPDATE tab_rz SET A2=%1+1, A3=%2+?, B1=%3+?, B2=max(%4+?,0) "
                                                   "WHERE A1=?")
                                        .arg(counterSql(QStringLiteral("A2")), counterSql(QStringLiteral("A3")),
                                             counterSql(QStringLiteral("B1")), counterSql(QStringLiteral("B2"))))
                            .bindAll({wrongAnswer, newQuestion, wrongQuestions, today})
                            .exec();
    Dataset &rz = Cn1Table_rz;
    if (changed == 0) {
        // The first answer of the day: a new row, and the table is closed, to be read afresh when next used.
        ADOCn1.cached(QStringLiteral("INSERT INTO tab_rz (A1,A2,A3,B1,B2) VALUES (?,1,?,1,?)"))
            .bindAll({today, wrongAnswer, wrongAnswer})
            .exec();
        commit(tx);
        rz.close();
        return;
    }
    if (!rz.active()) {
        rz.open(); // read after the update: it shows the new counts
        commit(tx);
        return;
    }
    Statement &read = ADOCn1.cached(QStringLiteral("SELECT A2,A3,B1,B2 FROM tab_rz WHERE A1=?"));
    QVariantList counts;
    {
        const ResetOnExit reset(read);
        read.bind(1, today);
        if (read.step())
            counts = {read.value(0), read.value(1), read.value(2), read.value(3)};
    }
    if (!counts.isEmpty() && rz.locate(QStringLiteral("A1"), today)) {
        showValues(rz, {QStringLiteral("A2"), QStringLiteral("A3"), QStringLiteral("B1"), QStringLiteral("B2")},
                   counts);
    } else {
        rz.requery(); // the row was added by another program after the table was read
        rereadOnRollback(ADOCn1, rz);
    }
    commit(tx);
}

void TDM1::RecordChapterAnswer(const QString &chapterCode, int firstTime, int wrong)
{
    // The chapter itself and every shorter prefix of its code, down to one character.
    QVariantList codes;
    for (qsizetype length = chapterCode.size(); length >= 1; --length)
        codes << chapterCode.left(length);
    Dataset &kmmc = Cn1Table_kmmc;
    if (codes.isEmpty()) {
        if (!kmmc.active())
            kmmc.open();
        return;
    }

    std::optional<Transaction> tx;
    beginUnlessInTransaction(tx, ADOCn1);
    QVariantList values{firstTime == 2 ? 1 : 0, wrong == 2 ? 1 : 0};
    values += codes;
    ADOCn1
        .cached(QStringLiteral("UPDATE tab_kmmc SET C4=%1+?, D1=%2+1, D2=%3+? WHERE C1 IN (%4)")
                    .arg(counterSql(QStringLiteral("C4")), counterSql(QStringLiteral("D1")),
                         counterSql(QStringLiteral("D2")), placeholders(codes.size())))
        .bindAll(values)
        .exec();

    if (!kmmc.active()) {
        kmmc.open(); // read after the update: it shows the new counts
    } else {
        // The rows that were counted, longest code first, as the dataset is walked.
        Statement &read =
            ADOCn1.cached(QStringLiteral("SELECT C1,C4,D1,D2 FROM tab_kmmc WHERE C1 IN (%1) ORDER BY length(C1) DESC")
                              .arg(placeholders(codes.size())));
        std::vector<QVariantList> rows;
        {
            const ResetOnExit reset(read);
            read.bindAll(codes);
            while (read.step())
                rows.push_back({read.value(0), read.value(1), read.value(2), read.value(3)});
        }
        bool unseen = false;
        for (const QVariantList &row : rows) {
            if (!kmmc.locate(QStringLiteral("C1"), row.at(0).toString(), Qt::CaseInsensitive)) {
                unseen = true;
                continue;
            }
            showValues(kmmc, {QStringLiteral("C4"), QStringLiteral("D1"), QStringLiteral("D2")}, row.mid(1));
        }
        if (!unseen) {
            commit(tx);
            return; // the table stands on the last row found, the shortest existing prefix
        }
        // A row the dataset does not hold (added by another program) or does not show (filtered out).
        kmmc.requery();
        rereadOnRollback(ADOCn1, kmmc);
    }
    commit(tx);
    // Left on the row of the shortest prefix that exists.
    for (auto it = codes.crbegin(); it != codes.crend(); ++it)
        if (kmmc.locate(QStringLiteral("C1"), *it, Qt::CaseInsensitive))
            return;
}

void TDM1::RecordPointAnswer(const PointLists &lists, int firstTime, int wrong)
{
    if (lists.isEmpty())
        return;
    const QVariantList add = {firstTime == 2 ? 1 : 0, wrong == 2 ? 1 : 0};
    // One statement per table: a row named several times in its list (two points of the question under one
    // outline group, or a point id of two characters whose group and heading are the same node) still changes
    // once, so outline nodes count questions, not points.
    auto update = [&](const QString &table, const QString &key, const QStringList &ids) {
        Statement &stmt =
            ADOCn1.cached(QStringLiteral("UPDATE %1 SET q2=%2+1, q1=%3+?, q4=%4+? WHERE %5 IN (%6)")
                              .arg(table, counterSql(QStringLiteral("q2")), counterSql(QStringLiteral("q1")),
                                   counterSql(QStringLiteral("q4")), key, placeholders(ids.size())));
        stmt.bindAll(add);
        for (int i = 0; i < ids.size(); ++i)
            stmt.bind(i + 3, ids.at(i));
        stmt.exec();
    };
    QStringList nodes;
    for (const QString &node : lists.nodes6 + lists.nodes2)
        if (!nodes.contains(node, Qt::CaseInsensitive))
            nodes << node;
    std::optional<Transaction> tx;
    beginUnlessInTransaction(tx, ADOCn1);
    update(QStringLiteral("tab_rule"), QStringLiteral("ftid"), lists.points);
    update(QStringLiteral("tab_fgmc"), QStringLiteral("id"), nodes);
    commit(tx);
}

void TDM1::CloseStudyDay(const QString &elapsed)
{
    const qint64 elapsedSeconds = TimeTextToSeconds(elapsed);
    Transaction tx(ADOCn1);
    // Read inside the transaction: another program on the bank may have added answers and time since the tables
    // were read, and the day's time is written back as a whole.
    Dataset &rz = Cn1Table_rz;
    if (rz.active()) {
        rz.requery();
        rereadOnRollback(ADOCn1, rz);
    } else {
        rz.open();
    }
    // A day without a recorded answer has no log row, and its time is not kept.
    if (rz.locate(QStringLiteral("A1"), Clock::todayText())) {
        const QString percent =
            AccuracyText(CounterValue(rz.value(QStringLiteral("A2"))), CounterValue(rz.value(QStringLiteral("A3"))));
        const qint64 total = storedDayTime(rz.text(QStringLiteral("D1"))) + elapsedSeconds;
        rz.edit();
        rz.setValue(QStringLiteral("A4"), percent);
        rz.setValue(QStringLiteral("D1"), LogTimeText(total));
        rz.post();
    }

    // Every chapter's score, not only those after the current row: any of them may have counted answers.
    Dataset &kmmc = Cn1Table_kmmc;
    if (kmmc.active()) {
        kmmc.requery();
        rereadOnRollback(ADOCn1, kmmc);
    } else {
        kmmc.open();
    }
    const int keep = kmmc.recNo();
    for (kmmc.first(); !kmmc.eof(); kmmc.next()) {
        const QString score = AccuracyText(CounterValue(kmmc.value(QStringLiteral("D1"))),
                                           CounterValue(kmmc.value(QStringLiteral("D2"))));
        if (kmmc.text(QStringLiteral("C6")) == score && !kmmc.isNull(QStringLiteral("C6")))
            continue;
        kmmc.edit();
        kmmc.setValue(QStringLiteral("C6"), score);
        kmmc.post();
    }
    kmmc.setRecNo(keep);
    tx.commit();
}

void TDM1::Cn1DS_kmmcDataChange()
{
    if (Cn1Table_kmmc.active() && !Cn1Table_kmmc.isEmpty())
        pv().ChapterHintText = Cn1Table_kmmc.text(QStringLiteral("C1_1"));
}

void TDM1::DropPaper(const QString &name)
{
    // Anything that goes wrong leaves the paper as it was; there is nothing the candidate could do about it.
    try {
        if (!Schema::isPaperTableName(name))
            return;
        QString table;
        for (const QString &existing : ADOCn1.tableNames())
            if (existing.compare(name, Qt::CaseInsensitive) == 0)
                table = existing;
        if (table.isEmpty())
            return;
        Transaction tx(ADOCn1);
        ADOCn1.exec(QStringLiteral("DROP TABLE %1").arg(quoteIdentifier(table)));
        if (!Cn1Table_cj.active())
            Cn1Table_cj.open();
        if (Cn1Table_cj.locate(QStringLiteral("A1"), name, Qt::CaseInsensitive))
            Cn1Table_cj.remove();
        tx.commit();
    } catch (const std::exception &e) {
        qCWarning(lcBank) << "a paper could not be removed:" << name << e.what();
    }
}

int TDM1::PaperTotal(int subject)
{
    // Marks may be fractional (half a mark per question). The total is taken down to a whole number once, at the
    // end: it bounds the keep threshold and the pass mark, which must stay reachable (92.5 gives 92, never 93).
    // The small allowance keeps a sum like 3 x 0.1 from falling just short of its whole number.
    const QString table = QStringLiteral("tab_tx") + QString::number(std::clamp(subject, 1, 5));
    if (!ADOCn1.tableExists(table))
        return 0;
    const double total = ADOCn1.scalar(QStringLiteral("SELECT total(B2 * B3) FROM %1").arg(table)).toDouble();
    return int(std::floor(total + 1e-9));
}

int TDM1::LargestPaperTotal()
{
    int largest = 0;
    for (int subject = 1; subject <= 5; ++subject)
        largest = std::max(largest, PaperTotal(subject));
    return largest;
}

void TDM1::AllowZeroLength(const QString &name)
{
    // The engine takes empty strings in every text column; what is left to check is that the paper table
    // has the columns that receive them.
    if (!Schema::isPaperTableName(name))
        throw SchemaError(QStringLiteral("not a paper table: %1").arg(name));
    const QStringList columns = ADOCn1.columnNames(name);
    if (columns.isEmpty())
        throw SchemaError(QStringLiteral("no such table: %1").arg(name));
    for (const char *column : {"A2", "A14", "E2", "E2_1", "csbs"})
        if (!columns.contains(QLatin1String(column), Qt::CaseInsensitive))
            throw SchemaError(QStringLiteral("no such column: %1.%2").arg(name, QLatin1String(column)));
}

} // namespace bank
