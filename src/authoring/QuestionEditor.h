#pragma once

#include "authoring/AuthoringNotice.h"
#include "authoring/QuestionTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace bank {
class Database;
}

namespace authoring {

// A question as the editor opens it.
struct EditedQuestion
{
    QString id;
    QString chapterCode;
    QByteArray textRtf;        // as stored, RTF or plain text
    QByteArray explanationRtf; // empty when the question has none
    bool hasStem = false;      // the id holds "-": the stem is shared by every question whose id begins like it
    QByteArray stemRtf;
    int optionCount = 0;
    QString answer;
    int typeCode = 0;
    QString typeName;          // empty when the code names no type of the chapter's subject
    bool answerLocked = false; // a subjective type: 1 option, answer "1", both disabled
    std::vector<Ttx> types;    // the chapter's subject's types, for the combo
    QStringList points;        // k3 .. up to the first empty one
    QStringList pointLabels;   // index-parallel to points
    qint64 editCount = 0;
};

// The question with its text, explanation, stem, type list and points; nullopt when the bank has no such id.
std::optional<EditedQuestion> LoadQuestionForEdit(bank::Database &db, const QString &id);

// What the editor's controls hold when the candidate saves.
struct QuestionEdit
{
    QString id;
    QByteArray textRtf;        // stored as given, formatting and all
    QByteArray explanationRtf; // a text without characters removes the explanation
    QByteArray stemRtf;        // written only for a question with a stem
    int optionCount = 0;
    QString answer;
    QString typeName; // the combo's text, typed or chosen
    QStringList points;
};

struct EditResult
{
    bool saved = false;
    Notice notice; // what to show when nothing was saved
};

// Saves an edit in one transaction: the texts as given (question, explanation, the shared stem), option count,
// answer and type, the points into k3 .. with the remaining k fields emptied, one more edit in ecount, and q of
// every point the question names now or named before recounted from the questions that name it. A type name the
// subject does not know refuses the save with "请选择题型！" and changes nothing; a failing statement leaves
// the bank as it was and says "保存试题出现错误！".
EditResult SaveEditedQuestion(bank::Database &db, const QuestionEdit &edit);

} // namespace authoring
