#pragma once

#include "authoring/AuthoringNotice.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace bank {
class Database;
}

namespace authoring {

// The highest serial a question the candidate adds may take.
constexpr int MaxSerial = 9999;

// The serial as it ends an id: five digits below 1000 (00001 .. 00999), the number itself from 1000 on, so the
// last four characters always spell it.
QString SerialText(int serial);

// The next serial: one above the highest number in the last four characters of the ids the candidate added
// ("US" followed by digits only); 1 when there is none. May exceed MaxSerial.
int NextSerial(bank::Database &db);

// "US" + chapter code + type code + option count + serial.
QString NewQuestionId(const QString &chapterCode, int typeCode, int optionCount, int serial);

// What the entry window's controls hold when the candidate saves.
struct NewQuestion
{
    QString chapterCode;         // the chapter the window was opened for
    QByteArray textRtf;          // Re1, as the window encodes it
    QByteArray explanationRtf;   // Re2; a text without characters is no explanation
    int optionCount = 5;         // SE_Num
    QString answer;              // Edit1
    std::optional<int> typeCode; // the chosen type; nullopt when none is chosen
    QString typeName;
    QStringList points; // ftid of the attached points, in list order (at most 10)
};

struct EntryResult
{
    bool saved = false;
    QString id;    // the new question's id when saved
    Notice notice; // what to show when nothing was saved
};

// Saves one new question: the checks first (text, answer, type, the serial limit), then in one transaction the
// question row (f1 = 2, an added question, which every practice selection and exam draw takes), its text row,
// one more question (C3) for the chapter and every chapter above it, and one more (q) for each attached point,
// its outline group and its chapter heading, a node named by several points counting once. A failing statement
// leaves the bank as it was and says "保存试题出现错误！".
EntryResult SaveNewQuestion(bank::Database &db, const NewQuestion &question);

// The entry window's tally for the chapter browser.
struct EntrySession
{
    int SavedCount = 0;

    EntryResult save(bank::Database &db, const NewQuestion &question)
    {
        EntryResult result = SaveNewQuestion(db, question);
        if (result.saved)
            ++SavedCount;
        return result;
    }
};

} // namespace authoring
