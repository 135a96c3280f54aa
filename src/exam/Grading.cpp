/*
 * Counts a paper's unanswered questions, grades it in one SQL sum and stores the score and time in
 * its tab_cj row. Every paper table name passes checkedPaper, which throws unless the name fits
 * the schema's paper naming and then quotes it, before it is joined into any SQL text.
 */
#include "exam/Grading.h"

#include "bank/domain/Schema.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Database.h"
#include "bank/engine/Dataset.h"

#include <algorithm>

namespace exam {

namespace {

QString checkedPaper(const QString &table)
{
    if (!bank::Schema::isPaperTableName(table))
        throw bank::SchemaError(QStringLiteral("not a paper table: %1").arg(table));
    return bank::quoteIdentifier(table);
}

} // namespace

int CountUnanswered(bank::Database &db, const QString &table)
{
    return db
        .scalar(QStringLiteral("SELECT count(*) FROM ") + checkedPaper(table) +
                QStringLiteral(" WHERE E2_1 = '' OR E2_1 IS NULL"))
        .toInt();
}

QString SubmitText(int unanswered)
{
    if (unanswered == 0)
        return QStringLiteral("恭喜你已经做完试卷，确定要交卷吗？");
    return QStringLiteral("你还有") + QString::number(unanswered) + QStringLiteral("道题未做，确定要交卷吗？");
}

double GradePaperScore(bank::Database &db, const QString &table, int subject)
{
    const QString paper = checkedPaper(table);
    // The subject picks the type table and is clamped to 1..5: subject 0 reads tab_tx1, subject 7
    // tab_tx5.
    const QString types = QStringLiteral("tab_tx") + QString::number(std::clamp(subject, 1, 5));
    // Answers compare as whole texts, letter for letter, as the windows judge them.
    const QVariant sum = db.scalar(QStringLiteral("SELECT sum(t.B3) FROM ") + paper + QStringLiteral(" p, ") + types +
                                   QStringLiteral(" t WHERE p.A13 = t.A1 AND p.A2 = p.E2_1"));
    // sum() yields NULL when no row matches, so a paper with no right answer scores 0; a null E2_1
    // never equals A2.
    return sum.isNull() ? 0.0 : sum.toDouble();
}

void StorePaperResult(bank::TDM1 &dm, const QString &table, double score, const QString &elapsed)
{
    // The transaction opens before the row lookup, so a missing row throws with nothing committed.
    bank::Transaction tx(dm.ADOCn1);
    bank::Dataset &list = dm.Cn1Table_cj;
    if (!list.active())
        list.open();
    if (!list.locate(QStringLiteral("A1"), table, Qt::CaseInsensitive))
        throw bank::SchemaError(QStringLiteral("the paper %1 has no row in tab_cj").arg(table));
    try {
        list.edit();
        list.setValue(QStringLiteral("A6"), score);
        list.setValue(QStringLiteral("D2"), elapsed);
        list.post();
        // Closing the study day sits inside the try, so its failure also cancels the score edit.
        dm.CloseStudyDay(elapsed);
    } catch (...) {
        list.cancel();
        throw;
    }
    // Committed only after both the score row and the study day are written.
    tx.commit();
}

} // namespace exam
