#include "practice/AnswerRecorder.h"

#include "practice/AnswerJudge.h"
#include "bank/Clock.h"
#include "bank/Dataset.h"
#include "bank/TDM1.h"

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
    const QString correct = questions.text(QStringLiteral("a2"));
    result.right = isRightAnswer(answer, correct);
    const QString today = bank::Clock::todayText();
    questions.edit();
    if (questions.text(QStringLiteral("e2_1")) != answer) {
        // Every flag is taken from the question as it was before this answer.
        const QString lastAnswer = questions.text(QStringLiteral("e2"));
        const int firstToday = questions.text(QStringLiteral("e1")).left(10) != today ? 2 : 1;
        const int wrong = result.right ? 1 : 2;
        const int previous = lastAnswer == correct ? 1 : 2;
        const int first = lastAnswer.isEmpty() ? 2 : 1;
        int balance = questions.intValue(QStringLiteral("e4"));
        if (first == 2)
            balance = result.right ? 0 : -3;
        else if (!result.right)
            balance -= 1;
        else if (balance < 0)
            balance += 1;
        questions.setValue(QStringLiteral("e4"), balance);
        questions.setValue(QStringLiteral("e3"), questions.intValue(QStringLiteral("e3")) + 1);

        dm.RecordDayAnswer(firstToday, wrong, previous);
        dm.RecordChapterAnswer(questions.text(QStringLiteral("a10")), first, wrong);
        const bank::PointLists points = bank::PointLists::fromPoints(knowledgePoints(questions));
        if (!points.isEmpty())
            dm.RecordPointAnswer(points, first, wrong);
        result.counted = true;
    }
    questions.setValue(QStringLiteral("e2_1"), answer);
    questions.setValue(QStringLiteral("e2"), answer);
    questions.setValue(QStringLiteral("e1"), today);
    questions.post();
    return result;
}

} // namespace

RecordResult RecordQuestionAnswer(bank::TDM1 &dm, Dataset &questions, const QString &answer)
{
    dm.RequireSoundBank(); // a bank found damaged takes no more answers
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
