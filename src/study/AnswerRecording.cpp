#include "study/AnswerRecording.h"

#include "bank/domain/AnswerCode.h"
#include "bank/domain/Counters.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Clock.h"
#include "bank/engine/Database.h"
#include "bank/engine/Dataset.h"
#include "study/MemoryBook.h"

#include <stdexcept>

namespace study {

using bank::Dataset;

namespace {

QStringList knowledgePoints(const Dataset &questions)
{
    QStringList ids;
    for (int k = 3; k <= 12; ++k) {
        const QString id = questions.text(QStringLiteral("k") + QString::number(k));
        if (id.isEmpty())
            break;
        ids << id;
    }
    return ids;
}

// The run's mark only: an empty pad leaves every count and the last answer as they were.
RecordResult clearRunMark(Dataset &questions)
{
    questions.edit();
    questions.setValue(QStringLiteral("e2_1"), QString());
    questions.post();
    return RecordResult();
}

RecordResult countAnswer(bank::TDM1 &dm, Dataset &questions, const QString &answer,
                         const bank::AnswerHistory::Place &place)
{
    RecordResult result;
    result.answered = true;
    const QString correct = questions.text(QStringLiteral("a2"));
    result.right = bank::isRightAnswer(answer, correct);
    // The run's mark e2_1 belongs to this run, so the dataset's copy is the one compared.
    if (questions.text(QStringLiteral("e2_1")) == answer) {
        // The same answer again: only the date of the last answer moves.
        questions.edit();
        questions.setValue(QStringLiteral("e2"), answer);
        questions.setValue(QStringLiteral("e1"), bank::Clock::todayText());
        questions.post();
        return result;
    }
    const QuestionProgress progress = CountOnQuestionRow(dm.ADOCn1, questions, answer, result.right);
    // Every flag is taken from the question as it was before this answer.
    AnswerFlags flags;
    flags.right = result.right;
    flags.firstToday = progress.lastDate.left(10) != bank::Clock::todayText() ? 2 : 1;
    flags.wrong = result.right ? 1 : 2;
    flags.previous = progress.lastAnswer == correct ? 1 : 2;
    flags.first = progress.lastAnswer.isEmpty() ? 2 : 1;
    CountStudyAnswer(dm, questions, flags, answer, place);
    result.counted = true;
    return result;
}

} // namespace

QuestionProgress CountOnQuestionRow(bank::Database &db, Dataset &questions, const QString &answer, bool right)
{
    const QString table = questions.updateTable();
    const qint64 rowid = questions.rowIdAt(questions.recNo() - 1);
    if (table.isEmpty() || rowid == 0)
        throw std::logic_error("dataset " + questions.name().toStdString() + " is read-only");
    const QString quoted = bank::quoteIdentifier(table);
    bank::Statement &read = db.cached(QStringLiteral("SELECT e1,e2,e3,e4 FROM %1 WHERE rowid=?").arg(quoted));
    auto readRow = [&] {
        read.bind(1, rowid);
        if (!read.step()) {
            read.reset();
            throw bank::DbError(bank::DbCode::Error,
                                QStringLiteral("question row %1 of %2 is gone").arg(rowid).arg(table));
        }
        QuestionProgress row{read.value(0).toString(), read.value(1).toString(), read.value(2), read.value(3)};
        read.reset();
        return row;
    };
    const QuestionProgress before = readRow();
    const QString e3 = bank::counterSql(QStringLiteral("e3"));
    const QString e4 = bank::counterSql(QStringLiteral("e4"));
    // -3 after a wrong first answer and 0 after a right one; afterwards -1 for a wrong answer and +1 for a right
    // one while it is negative. Neither depends on what the dataset read earlier, only on the row as it is now.
    const QString today = bank::Clock::todayText();
    db.cached(QStringLiteral("UPDATE %1 SET e3=%2+1, e4=CASE WHEN ifnull(e2,'')='' THEN (CASE WHEN ?1 THEN 0 ELSE -3 "
                             "END) WHEN NOT ?1 THEN %3-1 WHEN %3<0 THEN %3+1 ELSE %3 END, e2_1=?3, e2=?3, e1=?4 "
                             "WHERE rowid=?2")
                  .arg(quoted, e3, e4))
        .bindAll({right ? 1 : 0, rowid, answer, today})
        .exec();
    const QuestionProgress after = readRow();
    questions.showStored({QStringLiteral("e2_1"), QStringLiteral("e2"), QStringLiteral("e1"), QStringLiteral("e3"),
                          QStringLiteral("e4")},
                         {answer, answer, today, after.count, after.balance});
    return {before.lastDate, before.lastAnswer, after.count, after.balance};
}

AnswerFlags JudgeAnswer(const Dataset &row, const QString &answer)
{
    AnswerFlags flags;
    const QString correct = row.text(QStringLiteral("a2"));
    const QString lastAnswer = row.text(QStringLiteral("e2"));
    flags.right = bank::isRightAnswer(answer, correct);
    flags.firstToday = row.text(QStringLiteral("e1")).left(10) != bank::Clock::todayText() ? 2 : 1;
    flags.wrong = flags.right ? 1 : 2;
    flags.previous = lastAnswer == correct ? 1 : 2;
    flags.first = lastAnswer.isEmpty() ? 2 : 1;
    return flags;
}

void CountStudyAnswer(bank::TDM1 &dm, const Dataset &row, const AnswerFlags &flags, const QString &answer,
                      const bank::AnswerHistory::Place &place)
{
    dm.RecordDayAnswer(flags.firstToday, flags.wrong, flags.previous);
    dm.RecordChapterAnswer(row.text(QStringLiteral("a10")), flags.first, flags.wrong);
    const bank::PointLists points = bank::PointLists::fromPoints(knowledgePoints(row));
    if (!points.isEmpty())
        dm.RecordPointAnswer(points, flags.first, flags.wrong);
    const QString id = row.text(QStringLiteral("a1"));
    bank::AnswerHistory::append(dm.ADOCn1, id, answer, flags.right, place);
    RecordMemory(dm.ADOCn1, id, flags.right);
}

RecordResult RecordQuestionAnswer(bank::TDM1 &dm, Dataset &questions, const QString &answer,
                                  const bank::AnswerHistory::Place &place)
{
    dm.RequireSoundBank(); // a bank found damaged takes no more answers
    bank::Transaction tx(dm.ADOCn1);
    try {
        const RecordResult result =
            answer.isEmpty() ? clearRunMark(questions) : countAnswer(dm, questions, answer, place);
        tx.commit();
        return result;
    } catch (...) {
        // The transaction rolls back as it unwinds; the row being edited goes back to what the bank holds.
        questions.cancel();
        throw;
    }
}

} // namespace study
