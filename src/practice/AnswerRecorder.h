#pragma once

#include <QString>

namespace bank {
class Dataset;
class TDM1;
} // namespace bank

namespace practice {

struct RecordResult
{
    bool answered = false; // the pad held an answer
    bool counted = false;  // it was new or changed in this run, so the counters moved
    bool right = false;
};

// Records the answer on the pad for the current row of a question dataset (Cn1Query_tm, or a paper's rows):
// a new or changed answer in this run is counted into the day log, the chapter tree and the knowledge points,
// and the question's progress fields are written. All of it is one transaction: an answer is counted whole or
// not at all. An empty answer only clears the run's mark e2_1.
RecordResult RecordQuestionAnswer(bank::TDM1 &dm, bank::Dataset &questions, const QString &answer);

} // namespace practice
