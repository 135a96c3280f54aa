#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

namespace bank {

// A statement with its values kept apart, so a selection built in one window and run in another never has a
// value pasted into its text.
struct SqlText
{
    QString sql;
    QVariantList params;
    bool isEmpty() const { return sql.isEmpty(); }
};

// The windows' two layouts: compact (800 x 600) for a screen whose free part is under 1000 x 700, large otherwise.
enum class ScreenMode
{
    Large,
    Compact
};

// The program-wide values: one instance each, living for the whole run. Windows share data only through these,
// the data module's datasets and the bank itself.
struct ProgramValues
{
    QString AppPath;  // the program folder (pictures, melodies, pages), ending in a separator
    QString DataPath; // the folder whose data/ holds the candidate's bank and backups, ending in a separator
    ScreenMode Screen = ScreenMode::Large; // set once at start from the screen's free part
    int SubjectNo = 0;                     // selects the type table "tab_tx" + number; 0 reads as 1
    QList<int> AnswerTicks;                // per question type: the practice timer's interval in ms (minutes x 600)
    QList<int> AnswerTypeCodes;            // the type code of each AnswerTicks entry
    bool MusicOn = false;
    QString MusicFile;       // full path of the chosen melody; empty until one is chosen
    QString ChapterHintText; // C1_1 of the chapter table's current row

    // The subject whose type table is in use, with 0 read as 1.
    int subject() const { return SubjectNo == 0 ? 1 : SubjectNo; }
    // The answer timer interval of a question type; 600 ms for a type without an entry.
    int answerTicksOf(int typeCode) const;
};

ProgramValues &pv();

} // namespace bank
