#pragma once

#include "exam/ExamMode.h"

#include <QDate>
#include <QString>

#include <optional>

namespace bank {
class Database;
class TDM1;
} // namespace bank

namespace exam {

// A new paper's identity: its running number (tab_cj.A3_1), its table and its title (A3).
struct NewPaper
{
    int sequence = 1;
    QString table;
    QString title;
};

// "2026年12月13日" + the subject's title + "[7]".
QString PaperTitle(const QDate &day, const QString &subjectTitle, int sequence);

// The number behind "tab_exam" in a paper table's name; 0 for a name that is not a paper name.
int PaperNumber(const QString &table);

// Numbers the next paper from the newest row of tab_cj (the highest A3_1): one more than its running number and
// one more than its table's number, so that after the newest paper was deleted its number is given out again.
// An empty list starts at 1 and tab_exam1. A newest row whose A1 is not a paper name continues after the
// highest paper number the list or the bank holds.
NewPaper NextPaper(bank::TDM1 &dm, const QString &subjectTitle);

// Appends the paper's row to tab_cj through Cn1Table_cj: A1, A3, A3_1 and today's date in D1.
void RegisterPaper(bank::TDM1 &dm, const NewPaper &paper);

// Creates the paper's table and lets its text columns take empty strings. A table left under the same name by an
// earlier paper is dropped first, the table alone: the row just registered stays. Throws on any failure, and then
// the bank holds no half-made table.
void CreatePaperTable(bank::TDM1 &dm, const QString &table);

// Drops a paper table and nothing else. A name that is not a paper name, or not a table, does nothing.
void DropPaperTable(bank::Database &db, const QString &table);

// Removes everything of a paper: its table if there is one, and every tab_cj row naming it, also when its table is
// already gone. Throws when the bank refuses.
void RemovePaper(bank::TDM1 &dm, const QString &table);

// The subject (1..5) of a paper: the first two characters of its questions' chapter codes. 0 when the paper has
// no table or no row that tells.
int PaperSubject(bank::Database &db, const QString &table);
// The same for a paper table the caller knows to exist (from one reading of the bank's tables for many papers).
int PaperSubjectOfExisting(bank::Database &db, const QString &table);

// Opens a paper's rows into Cn1Query_exam, by type code and then id. A new paper first has its answers emptied
// (the copies of the bank's current answers), unless it is an interrupted exam taken up again (keepAnswers). False
// when the paper has no row; throws on database failures.
bool OpenPaperRows(bank::TDM1 &dm, const QString &table, ExamMode mode, bool keepAnswers = false);

// A paper whose exam ended without being handed in (the program was closed or failed): its row in tab_cj has no
// score and its table is still there. Its answers are in its rows, and the paper's clock with each answer in the
// answer history.
struct UnfinishedPaper
{
    QString table;
    QString title;
    int elapsedSeconds = 0; // the paper's clock at its last answer
    int answered = 0;
};
// The newest unfinished paper of a subject; nothing when there is none.
std::optional<UnfinishedPaper> FindUnfinishedPaper(bank::TDM1 &dm, int subject);

} // namespace exam
