/*
 * Sums up the graded papers of tab_cj into the exam count, the passes and the rounded average
 * score. Each paper's subject is read from its own table when that table still exists, else the
 * caller's fallback subject is used, and each subject's pass mark is computed once and cached.
 */
#include "exam/History.h"

#include "bank/domain/TDM1.h"
#include "bank/engine/Database.h"
#include "exam/PaperStore.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <vector>

namespace exam {

HistoryCounters ReadHistoryCounters(bank::TDM1 &dm, int fallbackSubject)
{
    HistoryCounters counters;
    double sum = 0;
    int scored = 0;
    QHash<int, int> passMarks; // by subject
    bank::Statement papers(dm.ADOCn1, QStringLiteral("SELECT A1, A6 FROM tab_cj"));
    std::vector<std::pair<QString, QVariant>> rows;
    // All rows are read and the statement reset before PaperSubjectOfExisting runs further queries
    // on the same connection.
    while (papers.step())
        rows.emplace_back(papers.value(0).toString(), papers.value(1));
    papers.reset();
    // The bank's tables read once for all the papers, not once per paper.
    QSet<QString> tables;
    for (const QString &name : dm.ADOCn1.tableNames())
        tables.insert(name.toLower());
    for (const auto &[table, score] : rows) {
        ++counters.exams;
        // A paper with no score counts as an exam but is left out of the average and the passes.
        if (score.isNull() || score.toString().isEmpty())
            continue;
        const double value = score.toDouble();
        sum += value;
        ++scored;
        int subject = tables.contains(table.toLower()) ? PaperSubjectOfExisting(dm.ADOCn1, table) : 0;
        if (subject == 0)
            subject = fallbackSubject;
        const auto mark = passMarks.constFind(subject);
        // First use of a subject computes PassMark from its paper total; later papers reuse the
        // cached value.
        const int passMark =
            mark != passMarks.constEnd() ? *mark : *passMarks.insert(subject, PassMark(dm.PaperTotal(subject)));
        if (value >= passMark)
            ++counters.passes;
    }
    // Rounded half away from zero: scores 60 and 75 average 67.5 and show as 68; no scored paper
    // gives 0.
    counters.average = scored == 0 ? 0 : int(std::lround(sum / scored));
    return counters;
}

QString KeepThresholdNote(int leastMark)
{
    return QStringLiteral("[提示]：成绩少于 ") + QString::number(leastMark) + QStringLiteral(" 分的试卷，不被保留。");
}

} // namespace exam
