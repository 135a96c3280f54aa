#pragma once

#include "bank/domain/ProgramValues.h"

#include <QString>

namespace practice {

// The three ways to practise a chapter, as the browser's mode buttons carry them.
enum class PracticeMode
{
    New = 1,    // never answered, not voided
    Wrong = 2,  // a negative wrong-answer balance, not voided
    Review = 3, // every answered question, voided ones included
};

// Codes of one or two characters are subjects, which cannot be practised or receive questions.
bool isSubjectCode(const QString &chapterCode);

// The question selection of a run over a chapter and all its sub-chapters. The grid's double-click starts new
// questions ordered without the id. The chapter code travels as a bound value.
bank::SqlText ChapterPracticeSql(const QString &chapterCode, PracticeMode mode, bool fromGrid = false);

// The selection of a run over every question that names one knowledge point in k3..k12, voided ones included,
// in the bank's own order.
bank::SqlText PointPracticeSql(const QString &pointId);

// What the browser says when a mode finds no question: the text and the dialog's icon page.
struct EmptySetNotice
{
    QString text;
    int iconPage = 0;
};
EmptySetNotice emptySetNotice(PracticeMode mode, bool fromGrid = false);

} // namespace practice
