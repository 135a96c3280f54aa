#include "practice/ChapterTotals.h"

#include "bank/domain/StudyText.h"
#include "bank/domain/TDM1.h"

namespace practice {

std::optional<QString> ChapterTotals::scoreText() const
{
    if (answers <= 0)
        return std::nullopt;
    return bank::AccuracyText(answers, wrong);
}

ChapterTotals ReadChapterTotals(bank::TDM1 &dm)
{
    bank::Dataset &query = dm.Cn1Query1;
    query.close();
    query.setQuery(QStringLiteral("SELECT sum(C3) AS count_c3, sum(D1) AS count_d1, sum(D2) AS count_d2 "
                                  "FROM tab_kmmc WHERE length(C1)=6"));
    query.open();
    ChapterTotals totals;
    totals.questions = query.value(QStringLiteral("count_c3")).toLongLong();
    totals.answers = query.value(QStringLiteral("count_d1")).toLongLong();
    totals.wrong = query.value(QStringLiteral("count_d2")).toLongLong();
    return totals;
}

} // namespace practice
