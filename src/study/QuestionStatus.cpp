/*
 * Helpers on the current row of a question dataset: its status lines, voiding or restoring it,
 * showing its edited fields as tab_answ holds them, and flagging it timed out. Each writer edits,
 * sets and posts inside a transaction on the bank connection and cancels the edit before
 * rethrowing, so a failure leaves no unposted change in the dataset. Every helper returns at once
 * on an empty dataset.
 */
#include "study/QuestionStatus.h"

#include "bank/domain/QuestionState.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Database.h"
#include "bank/engine/Dataset.h"

namespace study {

StatusLines StatusOf(const bank::Dataset &questions, bool withEditedLine)
{
    StatusLines lines;
    if (questions.isEmpty())
        return lines;
    const int state = questions.intValue(QStringLiteral("f1"));
    // f1 of 1 means voided and 2 added by the candidate; any other value gives no state line.
    if (state == 1) {
        lines.stateLine = voidedText();
        lines.voided = true;
    } else if (state == 2) {
        lines.stateLine = QStringLiteral("本题是您加入的题目！");
    }
    // Some datasets lack ecount; a non-zero count marks the question as edited.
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
        // Restoring asks stateAfterVoidCancelled for the state by the question id rather than
        // using a fixed value.
        questions.setValue(QStringLiteral("f1"),
                           voided ? bank::VoidedQuestion
                                  : bank::stateAfterVoidCancelled(questions.text(QStringLiteral("a1"))));
        if (voided)
            questions.setValue(QStringLiteral("e2"), QStringLiteral("zero"));
        questions.post();
        tx.commit();
    } catch (...) {
        questions.cancel();
        throw;
    }
}

void ShowEditedQuestion(bank::Database &db, bank::Dataset &questions)
{
    if (questions.isEmpty())
        return;
    QStringList fields;
    // Only fields this dataset has are selected, so the values line up with what it can show; with
    // none, nothing is read.
    for (const QString &field :
         {QStringLiteral("a2"), QStringLiteral("a2_1"), QStringLiteral("a13"), QStringLiteral("k3"),
          QStringLiteral("k4"), QStringLiteral("k5"), QStringLiteral("k6"), QStringLiteral("k7"), QStringLiteral("k8"),
          QStringLiteral("k9"), QStringLiteral("k10"), QStringLiteral("k11"), QStringLiteral("k12"),
          QStringLiteral("ecount")})
        if (questions.hasField(field))
            fields << field;
    if (fields.isEmpty())
        return;
    bank::Statement row =
        db.prepare(QStringLiteral("SELECT %1 FROM tab_answ WHERE a1=?").arg(fields.join(QLatin1Char(','))));
    row.bind(1, questions.text(QStringLiteral("a1")));
    // Without a tab_answ row for the id the dataset is left as it was.
    if (!row.step())
        return;
    QVariantList values;
    for (int i = 0; i < fields.size(); ++i)
        values << row.value(i);
    row.reset();
    // Values are in the same order as fields.
    questions.showStored(fields, values);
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

} // namespace study
