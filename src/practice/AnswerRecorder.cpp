#include "practice/AnswerRecorder.h"

#include "bank/Clock.h"
#include "bank/Dataset.h"
#include "bank/TDM1.h"
#include "practice/AnswerJudge.h"

namespace practice {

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

RecordResult countAnswer(bank::TDM1 &dm, Dataset &questions, const QString &answer)
{
    RecordResult result;
    result.answered = true;
    const AnswerFlags flags = JudgeAnswer(questions, answer);
    result.right = flags.right;
    questions.edit();
    if (questions.text(QStringLiteral("e2_1")) != answer) {
        questions.setValue(QStringLiteral("e4"),
                           NextBalance(questions.intValue(QStringLiteral("e4")), flags.first == 2, flags.right));
        questions.setValue(QStringLiteral("e3"), questions.intValue(QStringLiteral("e3")) + 1);
        CountStudyAnswer(dm, questions, flags);
        result.counted = true;
    }
    questions.setValue(QStringLiteral("e2_1"), answer);
    questions.setValue(QStringLiteral("e2"), answer);
    questions.setValue(QStringLiteral("e1"), bank::Clock::todayText());
    questions.post();
    return result;
}

} // namespace

AnswerFlags JudgeAnswer(const Dataset &row, const QString &answer)
{
    AnswerFlags flags;
    const QString correct = row.text(QStringLiteral("a2"));
    const QString lastAnswer = row.text(QStringLiteral("e2"));
    flags.right = isRightAnswer(answer, correct);
    flags.firstToday = row.text(QStringLiteral("e1")).left(10) != bank::Clock::todayText() ? 2 : 1;
    flags.wrong = flags.right ? 1 : 2;
    flags.previous = lastAnswer == correct ? 1 : 2;
    flags.first = lastAnswer.isEmpty() ? 2 : 1;
    return flags;
}

int NextBalance(int balance, bool firstAnswer, bool right)
{
    if (firstAnswer)
        return right ? 0 : -3;
    if (!right)
        return balance - 1;
    return balance < 0 ? balance + 1 : balance;
}

void CountStudyAnswer(bank::TDM1 &dm, const Dataset &row, const AnswerFlags &flags)
{
    dm.RecordDayAnswer(flags.firstToday, flags.wrong, flags.previous);
    dm.RecordChapterAnswer(row.text(QStringLiteral("a10")), flags.first, flags.wrong);
    const bank::PointLists points = bank::PointLists::fromPoints(knowledgePoints(row));
    if (!points.isEmpty())
        dm.RecordPointAnswer(points, flags.first, flags.wrong);
}

RecordResult RecordQuestionAnswer(bank::TDM1 &dm, Dataset &questions, const QString &answer)
{
    bank::Transaction tx(dm.ADOCn1);
    try {
        const RecordResult result = answer.isEmpty() ? clearRunMark(questions) : countAnswer(dm, questions, answer);
        tx.commit();
        return result;
    } catch (...) {
        // The transaction rolls back as it unwinds; the row being edited goes back to what the bank holds.
        questions.cancel();
        throw;
    }
}

} // namespace practice
