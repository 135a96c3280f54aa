#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace bank {
class Database;
class TDM1;
} // namespace bank

namespace exam {

// The subject's chapter prefix: "0" and the subject digit ("01" .. "05").
QString SubjectPrefix(int subject);

// How many questions of a type a paper takes, whatever the type table says: subjects 1 to 4 draw 50 single
// choice (61), 30 multiple choice (65) and 20 case questions (66), the full hundred of the number strip; subject
// 5 draws 6 case-analysis questions (64). Any other type draws none.
int DrawPlanCount(int subject, int typeCode);

// Draws `count` different questions of a type, each eligible question (its type, the chapters under `prefix`, a
// state that is not voided) equally likely. A type with fewer eligible questions gives all of them; none gives none.
QStringList DrawRandomQuestions(bank::TDM1 &dm, int typeCode, int count, const QString &prefix);

// Opens the paper's own questions from the bank into Cn1Query_tm, the least answered first, with their answer
// fields (a1, a2, a10, a13, f1, e1, e2, e2_1, e3, e4). The exam's answers are written into the bank through these
// rows.
void OpenPaperPool(bank::TDM1 &dm, const QString &table);

// Copies the questions with their explanations into the paper. A question without a text row is left out.
// Returns the number of rows copied.
int InsertPaperQuestions(bank::Database &db, const QString &table, const QStringList &ids);

// The draw plan for one type of the subject; returns the number of questions it put into the paper.
int DrawQuestionsOfType(bank::TDM1 &dm, int subject, const QString &table, int typeCode);

enum class DrawResult
{
    Drawn,
    NoQuestions // the subject has no question to draw from
};

// Fills a new paper: draws every type of the subject's type table whose paper count (B2) is above 0, then opens the
// paper's pool (OpenPaperPool) with no filter. Throws when the bank fails while drawing or copying.
DrawResult DrawPaper(bank::TDM1 &dm, int subject, const QString &table);

// Draws come from one random engine, seeded once from the system's entropy. Tests give it a seed to make every
// draw after it repeatable; nullopt goes back to the system's entropy.
void setDrawSeed(std::optional<quint64> seed);

} // namespace exam
