#pragma once

// The candidate's progress as lines of text, shared by a run that is killed and the test that checks the bank
// after it, and the rules a bank's progress keeps whatever moment a run was killed at. One line is one fact, a key and
// its value; a key alone says the fact is absent:
//   q:<id> <e3> <e2>        a question's count of answers and its last answer
//   p:<table> <A6>          a kept paper and its score ("-" before it is graded); "p:<table>" alone: no paper
//   pa:<table>:<id> <E2_1>  the answer a paper holds for one of its questions
//   d:<date> <seconds>      the study time of a day; "d:<date>" alone: none
// Empty texts are written "-", so a value never is empty and a line splits on blanks.
#include "bank/domain/Schema.h"
#include "bank/domain/StudyText.h"
#include "bank/engine/Database.h"

#include <QMap>
#include <QStringList>

#include <optional>

namespace studyprogress {

using Progress = QMap<QString, QString>;

inline QString orDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

inline QString scoreText(const QVariant &score)
{
    return score.isNull() ? QStringLiteral("-") : QString::number(score.toDouble(), 'g', 17);
}

inline QString questionLine(const QString &id, qint64 count, const QString &lastAnswer)
{
    return QStringLiteral("q:") + id + QLatin1Char(' ') + QString::number(count) + QLatin1Char(' ') +
           orDash(lastAnswer);
}

inline QString paperAnswerLine(const QString &table, const QString &id, const QString &answer)
{
    return QStringLiteral("pa:") + table + QLatin1Char(':') + id + QLatin1Char(' ') + orDash(answer);
}

inline QString dayLine(const QString &date, qint64 seconds)
{
    const QString key = QStringLiteral("d:") + date;
    return seconds == 0 ? key : key + QLatin1Char(' ') + QString::number(seconds);
}

// Applies one line to a progress; a paper that goes takes its answers with it.
inline void apply(Progress &progress, const QString &line)
{
    const qsizetype space = line.indexOf(QLatin1Char(' '));
    if (space >= 0) {
        progress.insert(line.left(space), line.mid(space + 1));
        return;
    }
    progress.remove(line);
    if (line.startsWith(QLatin1String("p:"))) {
        const QString answers = QStringLiteral("pa:") + line.mid(2) + QLatin1Char(':');
        for (auto it = progress.lowerBound(answers); it != progress.end() && it.key().startsWith(answers);)
            it = progress.erase(it);
    }
}

struct QuestionRow
{
    qint64 count = 0;
    QString lastAnswer;
};

// Counts read as the engine's CAST reads them, as every counter update does.
inline QuestionRow questionRow(bank::Database &db, const QString &id)
{
    bank::Statement row(db,
                        QStringLiteral("SELECT CAST(ifnull(e3,0) AS INTEGER), ifnull(e2,'') FROM tab_answ WHERE a1=?"));
    row.bindAll({id});
    QuestionRow result;
    if (row.step())
        result = {row.value(0).toLongLong(), row.value(1).toString()};
    return result;
}

inline QString questionLine(bank::Database &db, const QString &id)
{
    const QuestionRow row = questionRow(db, id);
    return questionLine(id, row.count, row.lastAnswer);
}

// The study time of a day's log row; nothing when the day has no row.
inline std::optional<qint64> daySeconds(bank::Database &db, const QString &date)
{
    bank::Statement row(db, QStringLiteral("SELECT ifnull(D1,'') FROM tab_rz WHERE A1=?"));
    row.bindAll({date});
    if (!row.step())
        return std::nullopt;
    return bank::TimeTextToSeconds(row.value(0).toString());
}

// A paper as the bank holds it: its row in the list with its score, and its questions' answers.
inline QStringList paperLines(bank::Database &db, const QString &table)
{
    const QVariant score = db.scalar(QStringLiteral("SELECT A6 FROM tab_cj WHERE A1=?"), {table});
    if (db.scalar(QStringLiteral("SELECT count(*) FROM tab_cj WHERE A1=?"), {table}).toInt() == 0)
        return {QStringLiteral("p:") + table};
    QStringList lines{QStringLiteral("p:") + table + QLatin1Char(' ') + scoreText(score)};
    if (bank::Schema::isPaperTableName(table) && db.tableExists(table)) {
        bank::Statement rows(db, QStringLiteral("SELECT A1, ifnull(E2_1,'') FROM ") + bank::quoteIdentifier(table));
        while (rows.step())
            lines << paperAnswerLine(table, rows.value(0).toString(), rows.value(1).toString());
    }
    return lines;
}

inline Progress readProgress(bank::Database &db)
{
    Progress progress;
    bank::Statement questions(db,
                              QStringLiteral("SELECT a1, CAST(ifnull(e3,0) AS INTEGER), ifnull(e2,'') FROM tab_answ"));
    while (questions.step())
        apply(progress, questionLine(questions.value(0).toString(), questions.value(1).toLongLong(),
                                     questions.value(2).toString()));
    bank::Statement days(db, QStringLiteral("SELECT A1, ifnull(D1,'') FROM tab_rz"));
    while (days.step())
        apply(progress, dayLine(days.value(0).toString(), bank::TimeTextToSeconds(days.value(1).toString())));
    QStringList papers;
    bank::Statement list(db, QStringLiteral("SELECT DISTINCT A1 FROM tab_cj"));
    while (list.step())
        papers << list.value(0).toString();
    for (const QString &paper : papers)
        for (const QString &line : paperLines(db, paper))
            apply(progress, line);
    return progress;
}

// A question's knowledge points as the recorder takes them: k3, k4 .. up to the first empty one.
inline QString listedPoints()
{
    QStringList selects;
    QString present;
    for (int k = 3; k <= 12; ++k) {
        present += QStringLiteral(" AND trim(ifnull(k%1,''))<>''").arg(k);
        selects << QStringLiteral("SELECT a1, k%1 AS p FROM tab_answ WHERE 1%2").arg(k).arg(present);
    }
    return QStringLiteral("WITH listed AS (") + selects.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") ");
}

// The study counters as the question rows imply them. Every counted answer adds one to its question's e3 and, in
// the same transaction, one answer to the day's log (A2), to its chapter and every chapter whose code begins its
// a10 (D1), and to each point it names and each outline node of those points, once however many of its points
// share the node (q2); the first answer of a question (its e2 empty before) also counts in C4 and q1, and a
// question holds an answer exactly when it has been counted (nothing here voids one). Wrong answers count in the
// day log (A3) and in the root chapter "0" (D2) alike, every question of this bank being under it.
inline QStringList counterMismatches(bank::Database &db)
{
    const QString count = QStringLiteral("CAST(ifnull(%1,0) AS INTEGER)");
    const QString e3 = count.arg(QStringLiteral("q.e3"));
    const QString answered = QStringLiteral("ifnull(q.e2,'')<>''");
    const QString points = listedPoints();
    const QStringList rules{
        QStringLiteral("SELECT 'chapter '||C1||': D1 '||d1||', C4 '||c4||'; the questions imply '||n||', '||f "
                       "FROM (SELECT k.C1, %1 AS d1, %2 AS c4, "
                       "(SELECT ifnull(sum(%3),0) FROM tab_answ q WHERE substr(q.a10,1,length(k.C1))=k.C1) AS n, "
                       "(SELECT count(*) FROM tab_answ q WHERE substr(q.a10,1,length(k.C1))=k.C1 AND %4) AS f "
                       "FROM tab_kmmc k) WHERE d1<>n OR c4<>f")
            .arg(count.arg(QStringLiteral("k.D1")), count.arg(QStringLiteral("k.C4")), e3, answered),
        points + QStringLiteral("SELECT 'point '||ftid||': q2 '||q2||', q1 '||q1||'; the questions imply '||n||', '||f "
                                "FROM (SELECT r.ftid, %1 AS q2, %2 AS q1, "
                                "(SELECT ifnull(sum(%3),0) FROM tab_answ q WHERE EXISTS (SELECT 1 FROM listed l "
                                "WHERE l.a1=q.a1 AND r.ftid=l.p)) AS n, "
                                "(SELECT count(*) FROM tab_answ q WHERE %4 AND EXISTS (SELECT 1 FROM listed l "
                                "WHERE l.a1=q.a1 AND r.ftid=l.p)) AS f FROM tab_rule r) WHERE q2<>n OR q1<>f")
                     .arg(count.arg(QStringLiteral("r.q2")), count.arg(QStringLiteral("r.q1")), e3, answered),
        points + QStringLiteral("SELECT 'outline node '||id||': q2 '||q2||', q1 '||q1||'; the questions imply '||n||"
                                "', '||f FROM (SELECT g.id, %1 AS q2, %2 AS q1, "
                                "(SELECT ifnull(sum(%3),0) FROM tab_answ q WHERE EXISTS (SELECT 1 FROM listed l "
                                "WHERE l.a1=q.a1 AND (g.id=substr(l.p,1,6) OR g.id=substr(l.p,1,2)))) AS n, "
                                "(SELECT count(*) FROM tab_answ q WHERE %4 AND EXISTS (SELECT 1 FROM listed l "
                                "WHERE l.a1=q.a1 AND (g.id=substr(l.p,1,6) OR g.id=substr(l.p,1,2)))) AS f "
                                "FROM tab_fgmc g) WHERE q2<>n OR q1<>f")
                     .arg(count.arg(QStringLiteral("g.q2")), count.arg(QStringLiteral("g.q1")), e3, answered),
        QStringLiteral("SELECT 'day log: '||a2||' answers, '||a3||' wrong; the questions imply '||n||', the root "
                       "chapter '||w FROM (SELECT (SELECT ifnull(sum(%1),0) FROM tab_rz) AS a2, "
                       "(SELECT ifnull(sum(%2),0) FROM tab_rz) AS a3, "
                       "(SELECT ifnull(sum(%3),0) FROM tab_answ q) AS n, "
                       "(SELECT %4 FROM tab_kmmc WHERE C1='0') AS w) WHERE a2<>n OR a3<>w")
            .arg(count.arg(QStringLiteral("A2")), count.arg(QStringLiteral("A3")), e3, count.arg(QStringLiteral("D2"))),
        QStringLiteral("SELECT 'question '||a1||': e3 '||ifnull(e3,'null')||', e2 '||quote(e2) FROM tab_answ q "
                       "WHERE (%1>0)<>(%2)")
            .arg(e3, answered),
    };
    QStringList found;
    for (const QString &rule : rules) {
        bank::Statement rows(db, rule);
        while (rows.step())
            found << rows.value(0).toString();
    }
    return found;
}

// Every paper in the list has its table with its questions, and every paper table its row in the list.
inline QStringList paperMismatches(bank::Database &db)
{
    QStringList listed;
    bank::Statement list(db, QStringLiteral("SELECT A1 FROM tab_cj"));
    while (list.step())
        listed << list.value(0).toString();
    QStringList tables;
    for (const QString &table : db.tableNames())
        if (bank::Schema::isPaperTableName(table))
            tables << table;
    QStringList found;
    for (const QString &paper : std::as_const(listed))
        if (!tables.contains(paper, Qt::CaseInsensitive))
            found << QStringLiteral("the list names %1, which has no table").arg(paper);
    for (const QString &table : std::as_const(tables)) {
        if (!listed.contains(table, Qt::CaseInsensitive))
            found << QStringLiteral("the table %1 has no row in the list").arg(table);
        else if (db.scalar(QStringLiteral("SELECT count(*) FROM ") + bank::quoteIdentifier(table)).toInt() == 0)
            found << QStringLiteral("the paper %1 has no question").arg(table);
    }
    return found;
}

} // namespace studyprogress
