#pragma once

#include "study/AnswerRecording.h"

#include <QString>

namespace bank {
class Dataset;
class TDM1;
} // namespace bank

namespace exam {

// Records an answer for the paper's current row (Cn1Query_exam). An answer new or changed in this exam counts as
// study progress exactly as a practice answer does (day log, chapter tree, knowledge points, flags from the paper's
// copy of the question) and goes into the question's row of the bank (UpdateBankAnswer); the paper row then holds
// it in E2_1, E2 and E1. All of it is one transaction: paper, bank and counters move together or not at all. An
// empty answer only empties the paper's E2_1. A counted answer goes into the history with `place` (the paper's
// table and its clock).
study::RecordResult RecordExamAnswer(bank::TDM1 &dm, bank::Dataset &paper, const QString &answer,
                                     const bank::AnswerHistory::Place &place = {});

// Writes a counted answer into the bank's row of the question, through the subject's pool (Cn1Query_tm) that made
// the paper: the wrong-answer balance e4, the count e3, e2_1, e2 and e1. False when the pool is not open or does
// not hold the question (a paper under review); the caller holds the transaction.
bool UpdateBankAnswer(bank::TDM1 &dm, const QString &questionId, const QString &answer, bool right);

// Voids the paper's current question in the paper (F1 1, E2 "zero") and in the bank (f1 1, e2 "zero"), or cancels
// that (paper F1 0 and E2 empty; bank f1 0), in one transaction. A voided question is drawn into no paper.
void SetPaperQuestionVoided(bank::TDM1 &dm, bank::Dataset &paper, bool voided);

} // namespace exam
