#include "authoring/QuestionEditor.h"

#include "authoring/PointPicker.h"
#include "bank/domain/Counters.h"
#include "bank/domain/QuestionState.h"
#include "bank/engine/Database.h"
#include "platform/rtf/RtfReader.h"

#include <QHash>
#include <QSet>

namespace authoring {

namespace {

const QString kPointColumns = QStringLiteral("k3,k4,k5,k6,k7,k8,k9,k10,k11,k12");

QStringList pointsOfRow(const bank::Statement &row, int firstColumn)
{
    QStringList points;
    for (int i = 0; i < MaxPoints; ++i) {
        const QString id = row.value(firstColumn + i).toString();
        if (id.trimmed().isEmpty())
            break;
        points << id;
    }
    return points;
}

// Writes the row's text into its table, adding the row when the bank lacks it.
void writeText(bank::Database &db, const QString &table, const QString &id, const QString &column,
               const QVariant &value)
{
    if (db.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE a1=?").arg(table, column), {value, id}) == 0)
        db.exec(QStringLiteral("INSERT INTO %1 (a1,%2) VALUES (?,?)").arg(table, column), {id, value});
}

// Sets each point's count to the number of questions that name it in any of their point columns. One pass over
// the questions serves every point recounted: a count per point would read the whole question table once for each.
// Point ids compare without regard to case, as the bank compares them.
void recountPoints(bank::Database &db, const QStringList &ids)
{
    QHash<QString, int> counts;
    for (const QString &id : ids)
        counts.insert(id.toLower(), 0);
    const QStringList columns = kPointColumns.split(QLatin1Char(','));
    QStringList marks; // ?1..?n, the same ids for every column
    for (qsizetype i = 1; i <= ids.size(); ++i)
        marks << QLatin1Char('?') + QString::number(i);
    QStringList naming;
    for (const QString &column : columns)
        naming << column + QStringLiteral(" COLLATE NOCASE IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    QVariantList values;
    for (const QString &id : ids)
        values << id;
    bank::Statement rows(db, QStringLiteral("SELECT ") + kPointColumns + QStringLiteral(" FROM tab_answ WHERE ") +
                                 naming.join(QStringLiteral(" OR ")));
    rows.bindAll(values);
    while (rows.step()) {
        QSet<QString> named; // a question naming a point twice counts once
        for (int c = 0; c < columns.size(); ++c)
            named.insert(rows.value(c).toString().toLower());
        for (const QString &id : std::as_const(named))
            if (const auto it = counts.find(id); it != counts.end())
                ++*it;
    }
    bank::Statement update(db, QStringLiteral("UPDATE tab_rule SET q=? WHERE ftid=?"));
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        update.bind(1, it.value()).bind(2, it.key());
        update.exec();
    }
}

EditResult failed()
{
    return {false, {QStringLiteral("保存试题出现错误！"), Notice::Icon::Information, QString()}};
}

} // namespace

std::optional<EditedQuestion> LoadQuestionForEdit(bank::Database &db, const QString &id)
{
    EditedQuestion q;
    {
        bank::Statement row = db.prepare(
            QStringLiteral("SELECT a1,a2,a2_1,a10,a13,ecount,%1 FROM tab_answ WHERE a1=?").arg(kPointColumns));
        row.bind(1, id);
        if (!row.step())
            return std::nullopt;
        q.id = row.value(0).toString();
        q.answer = row.value(1).toString();
        q.optionCount = row.value(2).toInt();
        q.chapterCode = row.value(3).toString();
        q.typeCode = row.value(4).toInt();
        q.editCount = bank::CounterValue(row.value(5));
        q.points = pointsOfRow(row, 6);
    }
    {
        bank::Statement text = db.prepare(QStringLiteral("SELECT a15, jx FROM tab_exer WHERE a1=?"));
        text.bind(1, q.id);
        if (text.step()) {
            q.textRtf = text.value(0).toByteArray();
            q.explanationRtf = text.value(1).toByteArray();
        }
    }
    q.hasStem = bank::hasSharedStem(q.id);
    if (q.hasStem)
        q.stemRtf =
            db.scalar(QStringLiteral("SELECT a15 FROM tab_title WHERE A1=?"), {bank::stemIdOf(q.id)}).toByteArray();

    q.types = LoadTypeList(db, q.chapterCode);
    for (const Ttx &type : q.types)
        if (type.code == q.typeCode)
            q.typeName = type.name;
    if (IsSubjectiveType(q.typeName)) {
        q.optionCount = 1;
        q.answer = QStringLiteral("1");
        q.answerLocked = true;
    }
    for (const QString &point : q.points)
        q.pointLabels << PointLabel(db, point);
    return q;
}

EditResult SaveEditedQuestion(bank::Database &db, const QuestionEdit &edit)
{
    const QStringList points = AddTickedPoints({}, edit.points);
    if (points.size() > MaxPoints) {
        qWarning("question editing: %lld points for a question that holds %d", qlonglong(points.size()), MaxPoints);
        return failed();
    }
    try {
        bank::Transaction tx(db);
        bank::Statement row = db.prepare(QStringLiteral("SELECT a10,%1 FROM tab_answ WHERE a1=?").arg(kPointColumns));
        row.bind(1, edit.id);
        if (!row.step()) {
            qWarning("question editing: the bank has no question %s", qPrintable(edit.id));
            return failed();
        }
        const QString chapterCode = row.value(0).toString();
        const QStringList before = pointsOfRow(row, 1);
        row.reset();

        // The types of the question's own subject: a question keeps to the table its chapter belongs to.
        const std::optional<Ttx> type = TypeOfName(LoadTypeList(db, chapterCode), edit.typeName);
        if (!type)
            return {false, {QStringLiteral("请选择题型！"), Notice::Icon::Information, QStringLiteral("ComboBox1")}};
        const bool subjective = IsSubjectiveType(type->name);

        writeText(db, QStringLiteral("tab_exer"), edit.id, QStringLiteral("a15"), edit.textRtf);
        // An explanation without characters is none: the practice window then offers no explanation.
        const bool withExplanation = !richtext::plainText(edit.explanationRtf).trimmed().isEmpty();
        writeText(db, QStringLiteral("tab_exer"), edit.id, QStringLiteral("jx"),
                  withExplanation ? QVariant(edit.explanationRtf) : QVariant());
        if (bank::hasSharedStem(edit.id))
            writeText(db, QStringLiteral("tab_title"), bank::stemIdOf(edit.id), QStringLiteral("a15"), edit.stemRtf);

        QVariantList values{subjective ? QStringLiteral("1") : edit.answer.trimmed(), subjective ? 1 : edit.optionCount,
                            type->code};
        for (int i = 0; i < MaxPoints; ++i)
            values << (i < points.size() ? QVariant(points.at(i)) : QVariant());
        values << edit.id;
        db.exec(QStringLiteral("UPDATE tab_answ SET a2=?, a2_1=?, a13=?, k3=?, k4=?, k5=?, k6=?, k7=?, k8=?, k9=?, "
                               "k10=?, k11=?, k12=?, ecount=%1+1 WHERE a1=?")
                    .arg(bank::counterSql(QStringLiteral("ecount"))),
                values);

        // Each point the question names now or named until now counts the questions that name it, this one's
        // new links included; a detached point stops counting it.
        const QStringList recount = AddTickedPoints(before, points);
        if (!recount.isEmpty())
            recountPoints(db, recount);
        tx.commit();
        return {true, {}};
    } catch (const bank::DbError &e) {
        qWarning("question editing: saving failed (%d): %s", e.code(), qPrintable(e.message()));
        return failed();
    }
}

} // namespace authoring
