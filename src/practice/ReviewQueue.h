#pragma once

#include "bank/domain/ProgramValues.h"
#include "study/Readiness.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace bank {
class Database;
}

namespace practice {

// The smart review: the questions whose answer today raises the expected recall the most, judged a week on (or on
// the exam day when it is sooner). A question's worth is its gain (study::ReviewGain: a question half forgotten gains
// most), times its type's share of the paper's marks in the subject's paper plan, doubled when it names a key
// point. Voided questions are left out.
inline constexpr int kSmartReviewSize = 20;

// Which questions are looked at: those under a chapter (its code begins their a10; empty for the whole bank) or, when
// outlineId is set, those naming a point of that outline entry (a group's six characters or a heading's two).
struct ReviewScope
{
    QString chapterCode;
    QString outlineId;
};

struct ReviewPick
{
    QString id;
    double worth = 0;
};

// The best `count` questions of the scope, the most worth first.
std::vector<ReviewPick> SmartReviewPicks(bank::Database &db, const study::MemoryBook &book, const QDate &today,
                                         const QDate &examDay, const ReviewScope &scope, int count = kSmartReviewSize);
// The same, reading the memory and the exam day from the bank.
std::vector<ReviewPick> SmartReviewPicks(bank::Database &db, const QDate &today, const ReviewScope &scope,
                                         int count = kSmartReviewSize);

// The practice window's selection of the picked questions: every column it reads, by type, the most worth first
// within a type. Empty for no question.
bank::SqlText SmartReviewSql(const std::vector<ReviewPick> &picks);

// What the browsers say when the scope has no question to review.
QString smartReviewEmptyText();

} // namespace practice
