#pragma once

#include "bank/domain/AnswerHistory.h"

#include <QString>
#include <QVariant>

namespace bank {
class Database;
class Dataset;
class TDM1;
} // namespace bank

namespace study {

struct RecordResult
{
    bool answered = false; // the pad held an answer
    bool counted = false;  // it was new or changed in this run, so the counters moved
    bool right = false;
};

// Records the answer on the pad for the current row of a question dataset (Cn1Query_tm, or a paper's rows):
// a new or changed answer in this run is counted into the day log, the chapter tree and the knowledge points,
// and the question's progress fields are written, and the answer goes into the history with `place`. All of it is
// one transaction: an answer is counted whole or not at all. An empty answer only clears the run's mark e2_1.
RecordResult RecordQuestionAnswer(bank::TDM1 &dm, bank::Dataset &questions, const QString &answer,
                                  const bank::AnswerHistory::Place &place = {});

// The pieces of a counted answer, shared by every window that records answers (practice and exam). The flags are
// the data module's 1/2 flags, taken from the answered row as it was before this answer: a2, e1, e2 of a bank
// question or of its copy in a paper.
struct AnswerFlags
{
    bool right = false;
    int firstToday = 1; // 2 when the row's last answer (e1) was not today
    int wrong = 1;      // 2 when the answer differs from a2
    int previous = 1;   // 2 when the last answer (e2) differed from a2
    int first = 1;      // 2 when the row was never answered (e2 empty)
};
AnswerFlags JudgeAnswer(const bank::Dataset &row, const QString &answer);

// Counts an answer into today's log, the chapter tree (a10) and the knowledge points (k3..) of the row, in that
// order, and appends it to the answer history at `place`. The caller holds the transaction and writes the row
// itself.
void CountStudyAnswer(bank::TDM1 &dm, const bank::Dataset &row, const AnswerFlags &flags, const QString &answer,
                      const bank::AnswerHistory::Place &place);

// Records a counted answer on the current row of a question dataset, in SQL on the row as the bank holds it now
// (another program may have answered the question since the dataset read it): e3 one higher, the balance e4 moved,
// the answer into e2_1 and e2 and today into e1. The dataset then shows what the bank holds. The result is the
// row's e1 and e2 before this answer and its e3 and e4 after; the caller holds the transaction.
struct QuestionProgress
{
    QString lastDate;   // e1
    QString lastAnswer; // e2
    QVariant count;     // e3
    QVariant balance;   // e4
};
QuestionProgress CountOnQuestionRow(bank::Database &db, bank::Dataset &questions, const QString &answer, bool right);

} // namespace study
