/*
 * Records exam answers and voids or restores paper questions, each inside one transaction on
 * ADOCn1 that commits only after every row is posted. RecordExamAnswer judges the answer against
 * the paper's row and, only when it differs from the stored E2_1, counts it as study progress and
 * passes it to UpdateBankAnswer for the bank's copy of the question. SetPaperQuestionVoided writes
 * one state to the paper row first and then to the question's tab_answ row. On any exception the
 * open edits are cancelled and the exception rethrown.
 */
#include "exam/ExamRecorder.h"

#include "bank/domain/QuestionState.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Clock.h"
#include "bank/engine/Database.h"
#include "bank/engine/Dataset.h"

namespace exam {

using bank::Dataset;

study::RecordResult RecordExamAnswer(bank::TDM1 &dm, Dataset &paper, const QString &answer,
                                     const bank::AnswerHistory::Place &place)
{
    study::RecordResult result;
    dm.RequireSoundBank(); // a bank found damaged takes no more answers
    bank::Transaction tx(dm.ADOCn1);
    try {
        paper.edit();
        if (!answer.isEmpty()) {
            const study::AnswerFlags flags = study::JudgeAnswer(paper, answer);
            result.answered = true;
            result.right = flags.right;
            // Only a new or changed answer is counted; sending the same answer again just rewrites
            // the paper fields.
            if (paper.text(QStringLiteral("E2_1")) != answer) {
                bank::AnswerHistory::Place at = place;
                at.source = bank::AnswerHistory::Source::Exam;
                // An empty paper place falls back to the table the paper dataset posts into.
                if (at.paper.isEmpty())
                    at.paper = paper.updateTable();
                study::CountStudyAnswer(dm, paper, flags, answer, at);
                UpdateBankAnswer(dm, paper.text(QStringLiteral("A1")), answer, flags.right);
                result.counted = true;
            }
            // E2 and E1 change only for a non-empty answer; an empty one leaves them and clears
            // E2_1 alone.
            paper.setValue(QStringLiteral("E2"), answer);
            paper.setValue(QStringLiteral("E1"), bank::Clock::todayText());
        }
        paper.setValue(QStringLiteral("E2_1"), answer);
        paper.post();
        tx.commit();
    } catch (...) {
        // The transaction rolls back as it unwinds and the datasets read their rows again.
        paper.cancel();
        // The subject pool is cancelled too, since UpdateBankAnswer may have been working on its
        // row.
        dm.Cn1Query_tm.cancel();
        throw;
    }
    return result;
}

bool UpdateBankAnswer(bank::TDM1 &dm, const QString &questionId, const QString &answer, bool right)
{
    Dataset &pool = dm.Cn1Query_tm;
    // A question the pool cannot find (case-insensitive id) leaves the bank row untouched while
    // the caller may still have counted the answer as study.
    if (!pool.active() || !pool.locate(QStringLiteral("a1"), questionId, Qt::CaseInsensitive))
        return false;
    // The counts move in SQL on the bank's row as it is now, as every recorded answer does.
    study::CountOnQuestionRow(dm.ADOCn1, pool, answer, right);
    return true;
}

void SetPaperQuestionVoided(bank::TDM1 &dm, Dataset &paper, bool voided)
{
    // An empty paper changes nothing and opens no transaction.
    if (paper.isEmpty())
        return;
    Dataset &question = dm.ADOQuery3;
    bank::Transaction tx(dm.ADOCn1);
    try {
        // Cancelling a void takes the state stateAfterVoidCancelled gives for the question id, not
        // a fixed value.
        const int state =
            voided ? bank::VoidedQuestion : bank::stateAfterVoidCancelled(paper.text(QStringLiteral("A1")));
        paper.edit();
        paper.setValue(QStringLiteral("F1"), state);
        paper.setValue(QStringLiteral("E2"), voided ? QStringLiteral("zero") : QString());
        paper.post();
        question.close();
        question.setQuery(QStringLiteral("SELECT * FROM tab_answ WHERE a1=?"), {paper.text(QStringLiteral("A1"))},
                          QStringLiteral("tab_answ"));
        question.open();
        // A question with no tab_answ row is changed in the paper only.
        if (!question.isEmpty()) {
            question.edit();
            question.setValue(QStringLiteral("f1"), state);
            // e2 is written only when voiding; cancelling leaves the bank's e2 as it was.
            if (voided)
                question.setValue(QStringLiteral("e2"), QStringLiteral("zero"));
            question.post();
        }
        question.close();
        tx.commit();
    } catch (...) {
        paper.cancel();
        question.cancel();
        throw;
    }
}

} // namespace exam
