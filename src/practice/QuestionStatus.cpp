/*
 * Reads and writes the status of the question on the current row of the question set. StatusOf
 * turns field f1, and ecount for the edited line, into the lines shown above the question.
 * SetQuestionVoided switches f1 between voided and not. MarkTimedOut sets csbs. Both writers work
 * inside a transaction on the data module's connection, and an empty set makes each of them do
 * nothing.
 */
#include "practice/QuestionStatus.h"

#include "bank/Dataset.h"
#include "bank/TDM1.h"

namespace practice {

StatusLines StatusOf(const bank::Dataset &questions, bool withEditedLine)
{
    StatusLines lines;
    if (questions.isEmpty())
        return lines;
    const int state = questions.intValue(QStringLiteral("f1"));
    // State 1 is voided, 2 a question the candidate added; any other value leaves both lines
    // empty.
    if (state == 1) {
        lines.stateLine = voidedText();
        lines.voided = true;
    } else if (state == 2) {
        lines.stateLine = QStringLiteral("本题是您加入的题目！");
    }
    if (withEditedLine && questions.hasField(QStringLiteral("ecount")) &&
        questions.value(QStringLiteral("ecount")).toLongLong() != 0)
        lines.editedLine = QStringLiteral("本题被您修改过");
    return lines;
}

void SetQuestionVoided(bank::TDM1 &dm, bank::Dataset &questions, bool voided)
{
    if (questions.isEmpty())
        return;
    bank::Transaction tx(dm.ADOCn1);
    try {
        questions.edit();
        questions.setValue(QStringLiteral("f1"), voided ? 1 : 0);
        if (voided)
            questions.setValue(QStringLiteral("e2"), QStringLiteral("zero"));
        questions.post();
        tx.commit();
    } catch (...) {
        // The row leaves edit state before the exception goes on to the caller.
        questions.cancel();
        throw;
    }
}

void MarkTimedOut(bank::TDM1 &dm, bank::Dataset &questions)
{
    if (questions.isEmpty())
        return;
    bank::Transaction tx(dm.ADOCn1);
    try {
        questions.edit();
        questions.setValue(QStringLiteral("csbs"), QStringLiteral("Y"));
        questions.post();
        tx.commit();
    } catch (...) {
        questions.cancel();
        throw;
    }
}

} // namespace practice
