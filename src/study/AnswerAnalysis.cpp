/*
 * Reads the answer history into two reports: one question's record (its wrong choices by frequency
 * and its first five history entries, rendered as HTML with each time checked against the type's
 * answer time), and the whole bank's tallies by question type and by chapter. ReadAnswerStats
 * first maps each normalized question id to its type and four-character chapter code, then walks
 * tab_hist once, adding every answer to one type tally and one chapter tally, and finally names
 * the groups from the type tables and tab_kmmc. Answers carried from before the history have no
 * known time, so they count toward answers and right but not toward the timed, overtime or median
 * figures.
 */
#include "study/AnswerAnalysis.h"

#include "bank/domain/AnswerHistory.h"
#include "bank/domain/ProgramValues.h"
#include "bank/engine/Database.h"
#include "study/MemoryBook.h"

#include <QMap>

#include <algorithm>
#include <map>
#include <unordered_map>

namespace study {

namespace {

// Caps lastAttempts: every entry is still counted, but only the first five that ofQuestion returns
// are listed.
constexpr int kLastAttempts = 5;

// Running counts for one type or chapter; seconds holds only timed answers, so its size becomes
// the group's timed count.
struct Tally
{
    int answers = 0;
    int right = 0;
    int overTime = 0;
    std::vector<int> seconds;
};

// The median is the element at index size/2, so an even count takes the upper middle:
// {10,20,30,40} gives index 2, 30. nth_element reorders tally.seconds in place, hence the
// non-const reference; with no timed answers medianSeconds stays 0.
AnswerGroup groupOf(const QString &code, const QString &name, Tally &tally)
{
    AnswerGroup group{code, name, tally.answers, tally.right, int(tally.seconds.size()), tally.overTime, 0};
    if (!tally.seconds.empty()) {
        auto middle = tally.seconds.begin() + qsizetype(tally.seconds.size() / 2);
        std::nth_element(tally.seconds.begin(), middle, tally.seconds.end());
        group.medianSeconds = *middle;
    }
    return group;
}

// For example 125 gives "2分05秒" (seconds padded to two digits) and 45 gives "45秒".
QString secondsText(int seconds)
{
    return seconds >= 60 ? QStringLiteral("%1分%2秒").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'))
                         : QStringLiteral("%1秒").arg(seconds);
}

} // namespace

int AnswerSecondsOfType(int typeCode)
{
    // The timer's gauge runs 100 steps of `ticks` milliseconds.
    const int ticks = bank::pv().answerTicksOf(typeCode);
    // 100 steps of `ticks` ms is ticks*100 ms, which is ticks/10 seconds: 600 ticks gives 60
    // seconds. A zero or negative setting means no answer time.
    return ticks > 0 ? ticks / 10 : 0;
}

QuestionRecord ReadQuestionRecord(bank::Database &db, const QString &questionId, int typeCode)
{
    QuestionRecord record;
    record.typeSeconds = AnswerSecondsOfType(typeCode);
    // Keyed by the answer text, so repeated wrong choices are merged; the map's key order is the
    // order ties keep after the stable sort.
    QMap<QString, int> wrong;
    const QList<bank::AnswerHistory::Entry> entries = bank::AnswerHistory::ofQuestion(db, questionId);
    for (const bank::AnswerHistory::Entry &e : entries) {
        ++record.answers;
        if (!e.right) {
            ++record.wrong;
            ++wrong[e.answer];
        }
        if (record.lastAttempts.size() < kLastAttempts)
            record.lastAttempts << QuestionRecord::Attempt{
                e.at, e.answer, e.right, e.source == bank::AnswerHistory::Source::Carried ? -1 : e.seconds};
    }
    for (auto it = wrong.cbegin(); it != wrong.cend(); ++it)
        record.wrongChoices << QuestionRecord::Choice{it.key(), it.value()};
    std::stable_sort(
        record.wrongChoices.begin(), record.wrongChoices.end(),
        [](const QuestionRecord::Choice &a, const QuestionRecord::Choice &b) { return a.times > b.times; });
    return record;
}

QString QuestionRecordHtml(const QuestionRecord &record)
{
    // With no answers there is only one sentence, no table.
    if (record.answers == 0)
        return QStringLiteral("<b>你的答题记录：</b>本题还没有答题记录。");
    // One paragraph a line, a little apart, then the attempts as a table.
    const QString line = QStringLiteral("<p style='margin-bottom:3px'>%1</p>");
    QString html =
        line.arg(QStringLiteral("<b>你的答题记录：</b>共答 %1 次，答错 %2 次。").arg(record.answers).arg(record.wrong));
    if (!record.wrongChoices.isEmpty()) {
        QStringList choices;
        for (const QuestionRecord::Choice &c : record.wrongChoices)
            choices << QStringLiteral("<b>%1</b>（%2 次）").arg(c.answer.toHtmlEscaped()).arg(c.times);
        html += line.arg(QStringLiteral("答错时选的是：") + choices.join(QStringLiteral("、")));
    }
    html += line.arg(QStringLiteral("最近 %1 次").arg(record.lastAttempts.size()) +
                     (record.typeSeconds > 0
                          ? QStringLiteral("（本题型答题时间 %1）：").arg(secondsText(record.typeSeconds))
                          : QStringLiteral("：")));
    html += QStringLiteral("<table cellspacing='0' cellpadding='1'>");
    for (const QuestionRecord::Attempt &a : record.lastAttempts) {
        // Over time needs both a type answer time and a known time; a -1 time fails the
        // comparison.
        const bool over = record.typeSeconds > 0 && a.seconds > record.typeSeconds;
        const QString took = a.seconds < 0 ? QStringLiteral("—") : secondsText(a.seconds);
        html += QStringLiteral("<tr><td>%1</td><td>&nbsp;选 %2&nbsp;</td><td><font color='%3'>%4</font></td>"
                               "<td>&nbsp;用时 %5</td><td><font color='#c0392b'>%6</font></td></tr>")
                    .arg(a.at.toString(QStringLiteral("yyyy-MM-dd HH:mm")), a.answer.toHtmlEscaped(),
                         a.right ? QStringLiteral("#1e8449") : QStringLiteral("#c0392b"),
                         a.right ? QStringLiteral("对") : QStringLiteral("错"), took,
                         over ? QStringLiteral("&nbsp;超时") : QString());
    }
    html += QStringLiteral("</table>");
    return html;
}

AnswerStats ReadAnswerStats(bank::Database &db)
{
    // Each question's type and chapter, read once, then the history in one pass.
    struct Question
    {
        int type;
        std::string chapter;
    };
    std::unordered_map<std::string, Question> questions;
    {
        bank::Statement stmt = db.prepare(QStringLiteral("SELECT a1, a13, substr(a10,1,4) FROM tab_answ"));
        while (stmt.step()) {
            const QByteArrayView chapter = stmt.utf8(2);
            questions.emplace(KeyOf(stmt.utf8(0)),
                              Question{int(stmt.int64(1)), std::string(chapter.data(), size_t(chapter.size()))});
        }
    }
    std::map<int, Tally> types;
    std::map<std::string, Tally> chapters;
    // Caches AnswerSecondsOfType so each type's setting is read once rather than once per answer.
    std::map<int, int> limits; // a type's answer seconds
    // One buffer reused for every history row's key.
    std::string key;
    bank::Statement hist = db.prepare(QStringLiteral("SELECT a1, ok, secs, src FROM tab_hist"));
    while (hist.step()) {
        KeyInto(key, hist.utf8(0));
        const auto q = questions.find(key);
        if (q == questions.end())
            continue; // a question no longer in the bank
        auto limit = limits.find(q->second.type);
        if (limit == limits.end())
            limit = limits.emplace(q->second.type, AnswerSecondsOfType(q->second.type)).first;
        const bool right = hist.int64(1) != 0;
        const int seconds = int(hist.int64(2));
        // Only answers not carried from before the history have a meaningful secs value.
        const bool timed = hist.int64(3) != int(bank::AnswerHistory::Source::Carried);
        const bool over = timed && limit->second > 0 && seconds > limit->second;
        // Each answer goes into both its type's and its chapter's tally; operator[] creates a
        // tally on first use.
        for (Tally *t : {&types[q->second.type], &chapters[q->second.chapter]}) {
            ++t->answers;
            t->right += right ? 1 : 0;
            t->overTime += over ? 1 : 0;
            if (timed)
                t->seconds.push_back(seconds);
        }
    }

    // Names: a type's from the first type table that has it, a chapter's from the chapter tree.
    QMap<int, QString> typeNames;
    // insert replaces an existing name, so with subjects walked from 5 down, the lowest-numbered
    // table that holds a type gives its name.
    for (int subject = 5; subject >= 1; --subject) {
        const QString table = QStringLiteral("tab_tx") + QString::number(subject);
        if (!db.tableExists(table))
            continue;
        bank::Statement names = db.prepare(QStringLiteral("SELECT A1, B1 FROM %1").arg(table));
        while (names.step())
            typeNames.insert(int(names.int64(0)), names.value(1).toString().trimmed());
    }
    // A chapter under its subject's name: chapters of different subjects may share a name.
    QMap<QString, QString> chapterNames;
    bank::Statement kmmc =
        db.prepare(QStringLiteral("SELECT C1, C2 FROM tab_kmmc WHERE length(C1) IN (2, 4) ORDER BY length(C1)"));
    while (kmmc.step()) {
        // Upper-cased to match the toUpper lookup when chapter groups are named.
        const QString code = kmmc.value(0).toString().toUpper();
        const QString name = kmmc.value(1).toString().trimmed();
        const QString subject = chapterNames.value(code.left(2));
        chapterNames.insert(code,
                            code.size() == 4 && !subject.isEmpty() ? subject + QStringLiteral(" · ") + name : name);
    }

    AnswerStats stats;
    // std::map iterates in key order, so types come out by ascending code and chapters by code; a
    // type with no name falls back to its number.
    for (auto &[type, tally] : types)
        stats.byType.push_back(groupOf(QString::number(type), typeNames.value(type, QString::number(type)), tally));
    for (auto &[chapter, tally] : chapters) {
        const QString code = QString::fromStdString(chapter);
        stats.byChapter.push_back(groupOf(code, chapterNames.value(code.toUpper(), code), tally));
    }
    return stats;
}

} // namespace study
