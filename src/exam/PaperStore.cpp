/*
 * Names, registers, creates, opens and removes exam papers, each of which is a tab_examN table
 * plus a row in the list tab_cj. A new paper passes through NextPaper for its number, sequence and
 * title, then through RegisterPaper to append its list row, and then through CreatePaperTable.
 * OpenPaperRows later loads its rows into Cn1Query_exam. Table names are checked as paper names
 * before any of them is spliced into SQL. FindUnfinishedPaper returns the newest listed paper of a
 * subject that has no score and whose table still exists.
 */
#include "exam/PaperStore.h"

#include "bank/domain/Schema.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Clock.h"
#include "bank/engine/Database.h"
#include "bank/engine/Dataset.h"

#include <algorithm>
#include <vector>

namespace exam {

using bank::Schema::isPaperTableName;

namespace {

// PaperNumber reads what follows these 8 characters: "tab_exam12" gives 12.
constexpr qsizetype PrefixLength = 8; // "tab_exam"

QString checkedPaper(const QString &table)
{
    if (!isPaperTableName(table))
        throw bank::SchemaError(QStringLiteral("not a paper table: %1").arg(table));
    return table;
}

// The highest paper number the list of papers or the bank's tables hold.
int highestPaperNumber(bank::TDM1 &dm)
{
    int highest = 0;
    bank::Statement rows(dm.ADOCn1, QStringLiteral("SELECT A1 FROM tab_cj"));
    // Trimmed before the check, so a name padded with spaces still counts.
    while (rows.step())
        highest = std::max(highest, PaperNumber(rows.value(0).toString().trimmed()));
    // Tables count as well, so a table whose list row is gone still holds its number.
    for (const QString &table : dm.ADOCn1.tableNames())
        highest = std::max(highest, PaperNumber(table));
    return highest;
}

bool listHolds(bank::TDM1 &dm, const QString &table)
{
    return dm.ADOCn1.scalar(QStringLiteral("SELECT count(*) FROM tab_cj WHERE A1=?"), {table}).toInt() > 0;
}

} // namespace

QString PaperTitle(const QDate &day, const QString &subjectTitle, int sequence)
{
    return day.toString(QStringLiteral("yyyy'年'MM'月'dd'日'")) + subjectTitle + QLatin1Char('[') +
           QString::number(sequence) + QLatin1Char(']');
}

int PaperNumber(const QString &table)
{
    return isPaperTableName(table) ? table.mid(PrefixLength).toInt() : 0;
}

NewPaper NextPaper(bank::TDM1 &dm, const QString &subjectTitle)
{
    NewPaper paper;
    int number = 1;
    bank::Statement newest(dm.ADOCn1, QStringLiteral("SELECT A1, A3_1 FROM tab_cj ORDER BY A3_1 DESC LIMIT 1"));
    if (newest.step()) {
        // A3_1 below 0 is taken as 0. A newest row with A3_1 = 7 and A1 = "tab_exam12" gives
        // sequence 8 and tab_exam13.
        paper.sequence = std::max(newest.value(1).toInt(), 0) + 1;
        const int last = PaperNumber(newest.value(0).toString().trimmed());
        number = (last > 0 ? last : highestPaperNumber(dm)) + 1;
        // A name another kept paper still holds is never given out again: its table would be taken for a
        // leftover and dropped. Numbers that run in step never meet this.
        if (listHolds(dm, bank::Schema::paperTableName(number)))
            number = highestPaperNumber(dm) + 1;
    }
    paper.table = bank::Schema::paperTableName(number);
    paper.title = PaperTitle(bank::Clock::today(), subjectTitle, paper.sequence);
    return paper;
}

void RegisterPaper(bank::TDM1 &dm, const NewPaper &paper)
{
    bank::Dataset &list = dm.Cn1Table_cj;
    if (!list.active())
        list.open();
    list.append();
    list.setValue(QStringLiteral("A1"), checkedPaper(paper.table));
    list.setValue(QStringLiteral("A3"), paper.title);
    list.setValue(QStringLiteral("A3_1"), paper.sequence);
    list.setValue(QStringLiteral("D1"), bank::Clock::todayText());
    // A failed post cancels the appended row so the dataset is not left holding it, and the error
    // then goes on to the caller.
    try {
        list.post();
    } catch (...) {
        list.cancel();
        throw;
    }
}

void DropPaperTable(bank::Database &db, const QString &table)
{
    // Doing nothing for a non-paper name also keeps any other table out of the DROP.
    if (!isPaperTableName(table) || !db.tableExists(table))
        return;
    db.exec(QStringLiteral("DROP TABLE ") + bank::quoteIdentifier(table));
}

int PaperSubject(bank::Database &db, const QString &table)
{
    return isPaperTableName(table) && db.tableExists(table) ? PaperSubjectOfExisting(db, table) : 0;
}

int PaperSubjectOfExisting(bank::Database &db, const QString &table)
{
    if (!isPaperTableName(table))
        return 0;
    // GLOB picks the first row whose chapter code starts with 0 and a digit from 1 to 5, and "03…"
    // casts to 3. When no row matches, the null result becomes 0 through toInt.
    const int subject =
        db.scalar(QStringLiteral("SELECT CAST(substr(A10, 1, 2) AS INTEGER) FROM %1 WHERE A10 GLOB '0[1-5]*' LIMIT 1")
                      .arg(bank::quoteIdentifier(table)))
            .toInt();
    return subject >= 1 && subject <= 5 ? subject : 0;
}

void CreatePaperTable(bank::TDM1 &dm, const QString &table)
{
    checkedPaper(table);
    // Drop, create and AllowZeroLength run in one transaction; leaving the scope through a throw
    // skips the commit.
    bank::Transaction tx(dm.ADOCn1);
    DropPaperTable(dm.ADOCn1, table);
    dm.ADOCn1.exec(bank::Schema::paperTableSql(table));
    dm.AllowZeroLength(table);
    tx.commit();
}

void RemovePaper(bank::TDM1 &dm, const QString &table)
{
    dm.DropPaper(table);
    // The row goes also when its table was already missing, which DropPaper leaves alone.
    dm.ADOCn1.exec(QStringLiteral("DELETE FROM tab_cj WHERE A1=?"), {table});
    // An open list is requeried so that it no longer shows the removed row.
    if (dm.Cn1Table_cj.active())
        dm.Cn1Table_cj.requery();
}

bool OpenPaperRows(bank::TDM1 &dm, const QString &table, ExamMode mode, bool keepAnswers)
{
    const QString quoted = bank::quoteIdentifier(checkedPaper(table));
    // Only a fresh start in New mode empties E2_1 in every row; any other mode, or keepAnswers,
    // keeps the stored answers.
    if (mode == ExamMode::New && !keepAnswers)
        dm.ADOCn1.exec(QStringLiteral("UPDATE ") + quoted + QStringLiteral(" SET E2_1=''"));
    bank::Dataset &paper = dm.Cn1Query_exam;
    paper.close();
    paper.setFiltered(false);
    paper.setFilter(QString());
    paper.setQuery(QStringLiteral("SELECT * FROM ") + quoted + QStringLiteral(" ORDER BY A13, A1"), {}, table);
    paper.open();
    // On an empty paper the dataset still stays open.
    return !paper.isEmpty();
}

std::optional<UnfinishedPaper> FindUnfinishedPaper(bank::TDM1 &dm, int subject)
{
    bank::Database &db = dm.ADOCn1;
    // Candidates are read into memory first, and the list statement ends with its block before the
    // per-paper queries run on the same connection.
    std::vector<std::pair<QString, QString>> candidates;
    {
        bank::Statement list = db.prepare(QStringLiteral(
            "SELECT A1, A3 FROM tab_cj WHERE A6 IS NULL OR trim(A6) = '' ORDER BY A3_1 DESC, rowid DESC"));
        while (list.step())
            candidates.emplace_back(list.value(0).toString(), list.value(1).toString());
    }
    for (const auto &[table, title] : candidates) {
        // Names that are not paper names, tables already gone and papers of another subject are
        // skipped, so the first paper kept is the newest match.
        if (!bank::Schema::isPaperTableName(table) || !db.tableExists(table) ||
            PaperSubjectOfExisting(db, table) != subject)
            continue;
        UnfinishedPaper paper;
        paper.table = table;
        paper.title = title;
        // An answer counts when its E2_1 is neither null nor empty.
        paper.answered = db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE ifnull(E2_1,'') <> ''")
                                       .arg(bank::quoteIdentifier(table)))
                             .toInt();
        // The largest elapsed value recorded in tab_hist for the paper, or 0 when it has no
        // history.
        paper.elapsedSeconds =
            db.scalar(QStringLiteral("SELECT ifnull(max(elapsed),0) FROM tab_hist WHERE paper=?"), {table}).toInt();
        return paper;
    }
    return std::nullopt;
}

} // namespace exam
