#include "authoring/QuestionEntry.h"

#include "authoring/PointPicker.h"
#include "authoring/QuestionTypes.h"
#include "bank/domain/Counters.h"
#include "bank/domain/QuestionState.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Database.h"
#include "platform/rtf/RtfReader.h"

namespace authoring {

namespace {

QString placeholders(qsizetype count)
{
    return QStringList(count, QStringLiteral("?")).join(QLatin1Char(','));
}

QVariantList values(const QStringList &texts)
{
    QVariantList list;
    for (const QString &text : texts)
        list << text;
    return list;
}

EntryResult refused(const QString &text, const QString &focus, Notice::Icon icon = Notice::Icon::Information)
{
    return {false, QString(), Notice{text, icon, focus}};
}

EntryResult failed()
{
    return refused(QStringLiteral("保存试题出现错误！"), QString());
}

// One more question under the chapter and every chapter above it (every shorter prefix of its code), as an
// answer is counted into the same rows.
void countChapterQuestion(bank::Database &db, const QString &chapterCode)
{
    QStringList codes;
    for (qsizetype length = chapterCode.size(); length >= 1; --length)
        codes << chapterCode.left(length);
    db.exec(QStringLiteral("UPDATE tab_kmmc SET C3=%1+1 WHERE C1 IN (%2)")
                .arg(bank::counterSql(QStringLiteral("C3")), placeholders(codes.size())),
            values(codes));
}

// One more question for each point, and for the outline groups and chapter headings above them: one statement
// per table, so a node that several of the points share still counts the question once.
void countPointQuestion(bank::Database &db, const QStringList &points)
{
    const bank::PointLists lists = bank::PointLists::fromPoints(points);
    if (lists.isEmpty())
        return;
    const QStringList nodes = AddTickedPoints({}, lists.nodes6 + lists.nodes2);
    db.exec(QStringLiteral("UPDATE tab_rule SET q=%1+1 WHERE ftid IN (%2)")
                .arg(bank::counterSql(QStringLiteral("q")), placeholders(lists.points.size())),
            values(lists.points));
    db.exec(QStringLiteral("UPDATE tab_fgmc SET q=%1+1 WHERE id IN (%2)")
                .arg(bank::counterSql(QStringLiteral("q")), placeholders(nodes.size())),
            values(nodes));
}

} // namespace

QString SerialText(int serial)
{
    return serial < 1000 ? QStringLiteral("%1").arg(serial, 5, 10, QLatin1Char('0')) : QString::number(serial);
}

int NextSerial(bank::Database &db)
{
    // Only the ids this program made: "US" and digits to the end. A shipped or imported id that merely begins
    // with "U" must not move the serial.
    const QVariant highest =
        db.scalar(QStringLiteral("SELECT MAX(CAST(substr(a1, -4) AS INTEGER)) FROM tab_answ "
                                 "WHERE a1 GLOB 'US[0-9]*' AND substr(a1, 3) NOT GLOB '*[^0-9]*'"));
    return int(bank::CounterValue(highest)) + 1;
}

QString NewQuestionId(const QString &chapterCode, int typeCode, int optionCount, int serial)
{
    return QStringLiteral("US") + chapterCode + QString::number(typeCode) + QString::number(optionCount) +
           SerialText(serial);
}

EntryResult SaveNewQuestion(bank::Database &db, const NewQuestion &question)
{
    if (richtext::plainText(question.textRtf).trimmed().isEmpty())
        return refused(QStringLiteral("请填写试题内容！"), QStringLiteral("Re1"));
    const bool subjective = IsSubjectiveType(question.typeName);
    const QString answer = subjective ? QStringLiteral("1") : question.answer.trimmed();
    if (answer.isEmpty())
        return refused(QStringLiteral("请填写试题答案！"), QStringLiteral("Edit1"));
    if (!question.typeCode)
        return refused(QStringLiteral("请选择题型！"), QStringLiteral("ComboBox1"));
    const int optionCount = subjective ? 1 : question.optionCount;
    const QStringList points = AddTickedPoints({}, question.points);
    if (points.size() > MaxPoints) {
        qWarning("question entry: %lld points for a question that holds %d", qlonglong(points.size()), MaxPoints);
        return failed();
    }
    const bool withExplanation = !richtext::plainText(question.explanationRtf).trimmed().isEmpty();

    try {
        bank::Transaction tx(db);
        // Read inside the transaction, so the id is still free when the row is written.
        const int serial = NextSerial(db);
        if (serial > MaxSerial)
            return refused(QStringLiteral("最多只能录入9999道题！"), QString(), Notice::Icon::Warning);
        const QString id = NewQuestionId(question.chapterCode, *question.typeCode, optionCount, serial);

        QString columns = QStringLiteral("a1,a2,a2_1,a10,a13");
        QVariantList row{id, answer, optionCount, question.chapterCode, *question.typeCode};
        for (qsizetype i = 0; i < points.size(); ++i) {
            columns += QStringLiteral(",k") + QString::number(i + 3);
            row << points.at(i);
        }
        columns += QStringLiteral(",f1");
        row << int(bank::OwnQuestion);
        db.exec(QStringLiteral("INSERT INTO tab_answ (%1) VALUES (%2)").arg(columns, placeholders(row.size())), row);

        if (withExplanation)
            db.exec(QStringLiteral("INSERT INTO tab_exer (a1,a15,jx) VALUES (?,?,?)"),
                    {id, question.textRtf, question.explanationRtf});
        else
            db.exec(QStringLiteral("INSERT INTO tab_exer (a1,a15) VALUES (?,?)"), {id, question.textRtf});

        countChapterQuestion(db, question.chapterCode);
        countPointQuestion(db, points);
        tx.commit();
        return {true, id, {}};
    } catch (const bank::DbError &e) {
        qWarning("question entry: saving failed (%d): %s", e.code(), qPrintable(e.message()));
        return failed();
    }
}

} // namespace authoring
