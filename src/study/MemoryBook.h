#pragma once

#include "study/RecallModel.h"

#include <QByteArrayView>
#include <QString>

#include <string>
#include <unordered_map>

namespace bank {
class Database;
}

namespace study {

// The memory of every answered question and the candidate's first answers over all questions (for the prior of the
// questions never answered).
//
// The answer history holds every answer; replaying five years of it (365,000 answers) takes most of a second, so each
// question's state is also kept in tab_recall, moved by every recorded answer in the answer's own transaction. The
// kept states are the history's replay by the model of kRecallModelVersion: a bank whose kept states are missing or
// were made by another version of the model has them made again from the history when they are next read.
struct MemoryBook
{
    std::unordered_map<std::string, MemoryState> states; // by KeyOf the question id
    int firstAnswers = 0;
    int rightFirst = 0;

    double prior() const { return UnansweredPrior(rightFirst, firstAnswers); }
    const MemoryState *find(QByteArrayView questionId) const;
    const MemoryState *find(const QString &questionId) const { return find(QByteArrayView(questionId.toUtf8())); }
};

// An id (of a question or a knowledge point, UTF-8) as the bank compares it: blanks around it taken off, letters in
// upper case. Into a caller's string, so that a loop over many rows reuses one buffer.
void KeyInto(std::string &key, QByteArrayView id);
std::string KeyOf(QByteArrayView id);

// Raised whenever the model's formulas or weights change what a replay gives.
inline constexpr int kRecallModelVersion = 1;

// The book as kept in the bank, made again from the history first when it is not the current model's. A bank that
// takes no writes (found damaged) is answered from the history without keeping anything.
MemoryBook ReadMemoryBook(bank::Database &db);

// Every answer of the history replayed in the order given.
MemoryBook ReplayHistory(bank::Database &db);

// Moves the kept state of one question by an answer given today; the caller holds the answer's transaction. Kept
// states that are not the current model's are left to be made again from the history.
void RecordMemory(bank::Database &db, const QString &questionId, bool right);

} // namespace study
