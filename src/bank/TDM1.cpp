#include "bank/TDM1.h"

#include "bank/BankSettings.h"
#include "bank/Clock.h"
#include "bank/ProgramValues.h"
#include "bank/Schema.h"
#include "bank/StudyText.h"

#include <QCoreApplication>
#include <QDir>

#include <cmath>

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

TDM1::TDM1(const QString &appPath, QObject *parent) : QObject(parent)
{
    QString path = appPath.isEmpty() ? QCoreApplication::applicationDirPath() : appPath;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    pv().AppPath = path;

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

    DataModuleCreate();
}

TDM1::~TDM1() = default;

void TDM1::DataModuleCreate()
{
    DbConnected = false;
    ConnectCause = ConnectFailure::None;
    ConnectError.clear();
    try {
        ADOCn1.close();
        const QString path = bankPath(pv().AppPath);
        const QByteArray key = bankKey(pv().AppPath);
        if (key.isEmpty())
            throw FileError(FileError::Kind::Missing, pv().AppPath + QLatin1String(Schema::kSettingsFile),
                            QStringLiteral("no bank key setting"));
        ADOCn1.open(path, key);
        DbConnected = true;
    } catch (const FileError &e) {
        ConnectError = QString::fromUtf8(e.what());
        const bool setting = e.path().endsWith(QLatin1String(Schema::kSettingsFile));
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

void TDM1::SelectTypeTable(int subject)
{
    if (subject < 1 || subject > 5)
        subject = 1;
    Cn1Table_tx.setTable(QStringLiteral("tab_tx") + QString::number(subject));
}

void TDM1::RecordDayAnswer(int newToday, int wrong, int prevWrong)
{
    Dataset &rz = Cn1Table_rz;
    if (!rz.active())
        rz.open();
    const QString today = Clock::todayText();
    if (!rz.locate(QStringLiteral("A1"), today)) {
        rz.append();
        rz.setValue(QStringLiteral("A1"), today);
        rz.setValue(QStringLiteral("A2"), 1);
        rz.setValue(QStringLiteral("B1"), 1);
        // Both wrong counters start at 0 rather than null, so later answers of the day can add to them.
        rz.setValue(QStringLiteral("A3"), wrong == 2 ? 1 : 0);
        rz.setValue(QStringLiteral("B2"), wrong == 2 ? 1 : 0);
        rz.post();
        rz.close();
        return;
    }
    rz.edit();
    rz.setValue(QStringLiteral("A2"), rz.intValue(QStringLiteral("A2")) + 1);
    if (wrong == 2)
        rz.setValue(QStringLiteral("A3"), rz.intValue(QStringLiteral("A3")) + 1);
    int b2 = rz.intValue(QStringLiteral("B2"));
    if (newToday == 2) {
        rz.setValue(QStringLiteral("B1"), rz.intValue(QStringLiteral("B1")) + 1);
        if (wrong == 2)
            ++b2;
    } else if (prevWrong == 1 && wrong == 2) {
        ++b2; // answered right earlier today, wrong now
    } else if (prevWrong == 2 && wrong == 1) {
        --b2; // answered wrong earlier today, right now
    }
    rz.setValue(QStringLiteral("B2"), b2);
    rz.post();
}

void TDM1::RecordChapterAnswer(const QString &chapterCode, int firstTime, int wrong)
{
    Dataset &kmmc = Cn1Table_kmmc;
    if (!kmmc.active())
        kmmc.open();
    // The chapter itself and every shorter prefix of its code, down to one character.
    for (qsizetype length = chapterCode.size(); length >= 1; --length) {
        if (!kmmc.locate(QStringLiteral("C1"), chapterCode.left(length), Qt::CaseInsensitive))
            continue;
        kmmc.edit();
        if (firstTime == 2)
            kmmc.setValue(QStringLiteral("C4"), kmmc.intValue(QStringLiteral("C4")) + 1);
        kmmc.setValue(QStringLiteral("D1"), kmmc.intValue(QStringLiteral("D1")) + 1);
        if (wrong == 2)
            kmmc.setValue(QStringLiteral("D2"), kmmc.intValue(QStringLiteral("D2")) + 1);
        kmmc.post();
    }
}

void TDM1::RecordPointAnswer(const PointLists &lists, int firstTime, int wrong)
{
    if (lists.isEmpty())
        return;
    const QVariantList add = {firstTime == 2 ? 1 : 0, wrong == 2 ? 1 : 0};
    // A node named twice in a list is still one row of the IN test: outline nodes count questions, not points.
    auto update = [&](const QString &table, const QString &key, const QStringList &ids) {
        const QString marks = QStringList(ids.size(), QStringLiteral("?")).join(QLatin1Char(','));
        Statement &stmt = ADOCn1.cached(QStringLiteral("UPDATE %1 SET q2=ifnull(q2,0)+1, q1=ifnull(q1,0)+?, "
                                                       "q4=ifnull(q4,0)+? WHERE %2 IN (%3)")
                                            .arg(table, key, marks));
        stmt.bindAll(add);
        for (int i = 0; i < ids.size(); ++i)
            stmt.bind(i + 3, ids.at(i));
        stmt.exec();
    };
    update(QStringLiteral("tab_rule"), QStringLiteral("ftid"), lists.points);
    update(QStringLiteral("tab_fgmc"), QStringLiteral("id"), lists.nodes6);
    update(QStringLiteral("tab_fgmc"), QStringLiteral("id"), lists.nodes2);
}

void TDM1::CloseStudyDay(const QString &elapsed)
{
    const qint64 elapsedSeconds = TimeTextToSeconds(elapsed);
    Transaction tx(ADOCn1);
    Dataset &rz = Cn1Table_rz;
    if (!rz.active())
        rz.open();
    // A day without a recorded answer has no log row, and its time is not kept.
    if (rz.locate(QStringLiteral("A1"), Clock::todayText())) {
        const QString percent = AccuracyText(rz.intValue(QStringLiteral("A2")), rz.intValue(QStringLiteral("A3")));
        const qint64 total = TimeTextToSeconds(rz.text(QStringLiteral("D1"))) + elapsedSeconds;
        rz.edit();
        rz.setValue(QStringLiteral("A4"), percent);
        rz.setValue(QStringLiteral("D1"), LogTimeText(total));
        rz.post();
    }

    // Every chapter's score, not only those after the current row: any of them may have counted answers.
    Dataset &kmmc = Cn1Table_kmmc;
    if (!kmmc.active())
        kmmc.open();
    const int keep = kmmc.recNo();
    for (kmmc.first(); !kmmc.eof(); kmmc.next()) {
        const QString score = AccuracyText(kmmc.intValue(QStringLiteral("D1")), kmmc.intValue(QStringLiteral("D2")));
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
    } catch (const std::exception &) {
    }
}

int TDM1::PaperTotal()
{
    Dataset &tx = Cn1Table_tx;
    if (!tx.active())
        tx.open();
    // Marks may be fractional (half a mark per question). The total is taken down to a whole number once, at the
    // end: it bounds the keep threshold and the pass mark, which must stay reachable (92.5 gives 92, never 93).
    double total = 0;
    for (int rec = 1; rec <= tx.recordCount(); ++rec) {
        tx.setRecNo(rec);
        total += tx.value(QStringLiteral("B2")).toDouble() * tx.value(QStringLiteral("B3")).toDouble();
    }
    // The small allowance keeps a sum like 3 x 0.1 from falling just short of its whole number.
    return int(std::floor(total + 1e-9));
}

void TDM1::AllowZeroLength(const QString &name)
{
    // The engine takes empty strings in every text column; what is left to check is that the paper table
    // has the columns that receive them.
    if (!Schema::isPaperTableName(name))
        throw DbError(DbCode::Error, QStringLiteral("not a paper table: %1").arg(name));
    const QStringList columns = ADOCn1.columnNames(name);
    if (columns.isEmpty())
        throw DbError(DbCode::Error, QStringLiteral("no such table: %1").arg(name));
    for (const char *column : {"A2", "A14", "E2", "E2_1", "csbs"})
        if (!columns.contains(QLatin1String(column), Qt::CaseInsensitive))
            throw DbError(DbCode::Error, QStringLiteral("no such column: %1.%2").arg(name, QLatin1String(column)));
}

} // namespace bank
