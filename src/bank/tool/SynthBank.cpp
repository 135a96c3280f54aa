#include "bank/tool/SynthBank.h"

#include "bank/domain/AnswerHistory.h"
#include "bank/domain/Schema.h"
#include "bank/engine/Database.h"
#include "bank/tool/BankBuilder.h"
#include "platform/rtf/RtfWriter.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <vector>

namespace bank {

namespace {

// A small linear congruential generator: its sequence is fixed by the seed on every platform.
class Lcg
{
public:
    explicit Lcg(quint32 seed) : m_state(seed) {}
    quint32 next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32(m_state >> 33);
    }
    int below(int n) { return int(next() % quint32(n)); }

private:
    quint64 m_state;
};

const QStringList kSentences = {
    QStringLiteral("根据有关规定，生产经营单位应当建立健全安全生产责任制。"),
    QStringLiteral("下列关于合同订立程序的说法中，正确的是哪一项？"),
    QStringLiteral("项目经理应当在开工前组织编制施工组织设计并报批。"),
    QStringLiteral("从业人员有权了解其作业场所和工作岗位存在的危险因素。"),
    QStringLiteral("当事人一方不履行合同义务的，应当承担继续履行等违约责任。"),
    QStringLiteral("进度计划的检查与调整应当贯穿项目实施的全过程。"),
};

// A question text of about targetBytes of RTF: numbered, sentences with some in bold, a few paragraphs, and
// four options, written by the same RTF writer the bank tool uses.
QByteArray questionRtf(Lcg &rng, int targetBytes, int number)
{
    auto sentence = [&] { return kSentences.at(rng.below(int(kSentences.size()))); };
    QString markup = QString::number(number) + QStringLiteral(". ");
    // Each Chinese character costs about sixteen bytes of RTF (\uN plus its GBK fallback).
    while (markup.size() * 16 < targetBytes - 900) {
        markup += rng.below(5) == 0 ? QStringLiteral("**") + sentence() + QStringLiteral("**") : sentence();
        if (rng.below(3) == 0)
            markup += QStringLiteral("\n\n");
    }
    for (const char option : {'A', 'B', 'C', 'D'})
        markup += QStringLiteral("\n") + QLatin1Char(option) + QStringLiteral(". ") + sentence().left(10);
    return richtext::markupToRtf(markup);
}

} // namespace

SynthOptions SynthOptions::ofSize(int questions)
{
    SynthOptions o;
    const qint64 n = std::max(1, questions);
    o.questions = int(n);
    o.leafChapters = int(std::max<qint64>(30, n * 300 / 50000));
    o.points = int(std::max<qint64>(500, n * 5000 / 50000));
    o.papers = int(std::max<qint64>(5, n * 50 / 50000));
    return o;
}

QString synthLeafCode(const SynthOptions &options, int index)
{
    const int perSubject = std::max(1, options.leafChapters / options.subjects);
    const int subject = std::min(index / perSubject, options.subjects - 1);
    const int inSubject = index - subject * perSubject;
    return QStringLiteral("%1%2%3")
        .arg(subject + 1, 2, 10, QLatin1Char('0'))
        .arg(inSubject / 6 + 1, 2, 10, QLatin1Char('0'))
        .arg(inSubject % 6 + 1, 2, 10, QLatin1Char('0'));
}

QString synthPointId(const SynthOptions &options, int index)
{
    // Ten chapter headings, ten outline groups under each, the points spread over the groups.
    const int groups = 100;
    const int group = index % groups;
    return QStringLiteral("%1%2%3")
        .arg(group / 10 + 1, 2, 10, QLatin1Char('0'))
        .arg(group % 10 + 1, 4, 10, QLatin1Char('0'))
        .arg(index / groups + 1, 6, 10, QLatin1Char('0'));
    Q_UNUSED(options)
}

namespace {

// Every row of the synthetic bank, into a database that has the fixed tables.
void fillSynthBank(Database &db, const SynthOptions &options)
{
    Lcg rng(options.seed);

    // Chapter tree with question counts filled in below.
    std::vector<QString> leaves;
    for (int i = 0; i < options.leafChapters; ++i)
        leaves.push_back(synthLeafCode(options, i));
    QHash<QString, int> counts;
    std::vector<QString> pointIds;
    for (int i = 0; i < options.points; ++i)
        pointIds.push_back(synthPointId(options, i));
    QHash<QString, int> pointCounts;

    static const int kTypes[] = {61, 61, 61, 65, 65, 66};
    Statement answ(db, QStringLiteral("INSERT INTO tab_answ (a1,a2,a2_1,k3,k4,k5,a10,a13,f1,xx,ecount,e1,e2,e3,e4) "
                                      "VALUES (?,?,?,?,?,?,?,?,0,?,0,?,?,?,?)"));
    Statement exer(db, QStringLiteral("INSERT INTO tab_exer (a1,a15,jx) VALUES (?,?,?)"));
    Statement title(db, QStringLiteral("INSERT INTO tab_title (A1,a15) VALUES (?,?)"));
    const QDate newestDay(2026, 12, 12);
    QHash<QString, int> done, times, wrongTimes;
    std::vector<std::pair<QString, QString>> answered; // id and right answer
    for (int q = 0; q < options.questions; ++q) {
        // Four of every 250 questions are the sub-questions of one case stem, all under the stem's chapter.
        const int inStemBlock = q % 250;
        const bool subQuestion = inStemBlock < 4;
        const int stem = q / 250;
        const QString leaf = subQuestion ? leaves[size_t(stem * 7919 % int(leaves.size()))]
                                         : leaves[size_t(rng.below(int(leaves.size())))];
        const int type = subQuestion ? 66 : kTypes[rng.below(6)];
        QString id;
        if (subQuestion) {
            const QString stemId = leaf + QStringLiteral("C%1").arg(stem, 9, 10, QLatin1Char('0'));
            if (inStemBlock == 0) {
                title.bindAll({stemId, questionRtf(rng, 1500, stem + 1)});
                title.exec();
            }
            id = stemId + QLatin1Char('-') + QString::number(inStemBlock + 1);
        } else {
            id = leaf + QStringLiteral("%1").arg(q + 1, 6, 10, QLatin1Char('0'));
        }
        const QString answer = type == 61 ? QString(QChar(u'A' + rng.below(4))) : QStringLiteral("ABD");
        // The candidate's progress: a share answered on some day of the study period, a third of them wrong.
        QVariantList progress{QVariant(), QVariant(), QVariant(), QVariant()};
        if (rng.below(100) < options.answeredPercent) {
            answered.push_back({id, answer});
            const bool wrong = rng.below(3) == 0;
            const int count = 1 + rng.below(3);
            const QString wrongAnswer = answer == QLatin1String("C") ? QStringLiteral("D") : QStringLiteral("C");
            progress = {newestDay.addDays(-rng.below(std::max(1, options.studyDays))).toString(Qt::ISODate),
                        wrong ? wrongAnswer : answer, count, wrong ? -2 : 0};
            for (const int length : {6, 4, 2}) {
                ++done[leaf.left(length)];
                times[leaf.left(length)] += count;
                wrongTimes[leaf.left(length)] += wrong ? 1 : 0;
            }
        }
        QVariantList points;
        const int pointCount = rng.below(options.maxPointsPerQuestion + 1);
        for (int p = 0; p < 3; ++p) {
            if (p < pointCount) {
                const QString point = pointIds[size_t(rng.below(int(pointIds.size())))];
                points << point;
                ++pointCounts[point];
            } else {
                points << QVariant();
            }
        }
        answ.bindAll({id, answer, 4, points[0], points[1], points[2], leaf, type, q, progress[0], progress[1],
                      progress[2], progress[3]});
        answ.exec();
        const QByteArray text = questionRtf(rng, 1024 + rng.below(1024), q + 1);
        exer.bindAll({id, text, rng.below(4) == 0 ? QVariant() : QVariant(questionRtf(rng, 400, q + 1))});
        exer.exec();
        for (const int length : {6, 4, 2})
            ++counts[leaf.left(length)];
    }

    Statement kmmc(
        db, QStringLiteral("INSERT INTO tab_kmmc (C1,C1_1,C2,C3,C4,D1,D2,C6,C7,bh) VALUES (?,?,?,?,?,?,?,'0',?,?)"));
    int bh = 0;
    QString lastSubject, lastChapter;
    auto addChapter = [&](const QString &code, const QString &name, const QString &caption, const QVariant &hint) {
        kmmc.bindAll({code, name, caption, counts.value(code), done.value(code), times.value(code),
                      wrongTimes.value(code), hint, ++bh});
        kmmc.exec();
    };
    for (const QString &leaf : leaves) {
        if (leaf.left(2) != lastSubject) {
            lastSubject = leaf.left(2);
            addChapter(lastSubject, QString(QStringLiteral("科目") + lastSubject),
                       QStringLiteral("第%1科").arg(lastSubject), QVariant());
        }
        if (leaf.left(4) != lastChapter) {
            lastChapter = leaf.left(4);
            addChapter(lastChapter, QString(QStringLiteral("章 ") + lastChapter),
                       QStringLiteral("第%1章").arg(lastChapter.mid(2)), QStringLiteral("0"));
        }
        addChapter(leaf, QString(QStringLiteral("节 ") + leaf), QStringLiteral("第%1节").arg(leaf.mid(4)), QVariant());
    }

    Statement fgmc(db, QStringLiteral("INSERT INTO tab_fgmc (id,n,bh,q,q1,q2,q4) VALUES (?,?,?,?,0,0,0)"));
    QHash<QString, int> nodeCounts;
    for (auto it = pointCounts.cbegin(); it != pointCounts.cend(); ++it) {
        nodeCounts[it.key().left(6)] += it.value();
        nodeCounts[it.key().left(2)] += it.value();
    }
    QStringList nodes;
    for (const QString &point : pointIds)
        for (const QString &node : {point.left(2), point.left(6)})
            if (!nodes.contains(node))
                nodes << node;
    nodes.sort();
    int order = 0;
    for (const QString &node : nodes) {
        fgmc.bindAll({node, QString(QStringLiteral("考点分组 ") + node), ++order, nodeCounts.value(node)});
        fgmc.exec();
    }
    Statement rule(db, QStringLiteral("INSERT INTO tab_rule (ftid,id,sn,n,q,q1,q2,q4) VALUES (?,?,?,?,?,0,0,0)"));
    for (const QString &point : pointIds) {
        rule.bindAll({point, point.left(6), QString(QStringLiteral("考点 ") + point), questionRtf(rng, 300, 0),
                      pointCounts.value(point)});
        rule.exec();
    }

    for (int subject = 1; subject <= 5; ++subject) {
        Statement type(db, QStringLiteral("INSERT INTO tab_tx%1 (A1,B1,B2,B3,time) VALUES (?,?,?,?,?)").arg(subject));
        type.bindAll({61, QStringLiteral("单项选择题"), 40, 1, 1}).exec();
        type.bindAll({65, QStringLiteral("多项选择题"), 20, 2, 1.5}).exec();
        type.bindAll({66, QStringLiteral("案例分析题"), 10, 2, 2}).exec();
    }
    db.exec(QStringLiteral("INSERT INTO tab_plan (PlanMark,PlanAmount,PlanTime,ExamDate,LeastMark,ExamTime) "
                           "VALUES (0,50,60,'2027-06-13',50,7200)"));
    db.exec(QStringLiteral("INSERT INTO tab_sj (sjbs,cpbs) VALUES ('SYNTH-0','SYNTH')"));

    // The study log: a row for every day of the period, newest first in date order.
    Statement day(db, QStringLiteral("INSERT INTO tab_rz (A1,A2,A3,B1,B2,A4,D1) VALUES (?,?,?,?,?,?,?)"));
    for (int d = 0; d < options.studyDays; ++d) {
        const int answers = rng.below(120);
        const int wrong = answers ? rng.below(answers / 3 + 1) : 0;
        day.bindAll({newestDay.addDays(-d).toString(Qt::ISODate), answers, wrong, answers, wrong,
                     QString::number(answers ? 100.0 * (answers - wrong) / answers : 0.0, 'f', 2),
                     QString::number(60 * rng.below(180))});
        day.exec();
    }

    // The answer history: `historyAnswers` answers spread evenly over the history's days, each to a question the
    // candidate has answered, seven in ten right, in the order they were given.
    AnswerHistory::ensureTable(db);
    if (!answered.empty() && options.historyAnswers > 0) {
        Statement hist(db, QStringLiteral("INSERT INTO tab_hist (a1,t,ans,ok,secs,src) VALUES (?,?,?,?,?,?)"));
        const qint64 first = QDateTime(newestDay.addDays(-options.historyDays), QTime(8, 0)).toSecsSinceEpoch();
        const qint64 span = qint64(options.historyDays) * 86400;
        for (int a = 0; a < options.historyAnswers; ++a) {
            const auto &[id, answer] = answered[size_t(rng.below(int(answered.size())))];
            const bool right = rng.below(10) < 7;
            hist.bindAll({id, first + span * a / options.historyAnswers,
                          right ? answer : (answer == QLatin1String("C") ? QStringLiteral("D") : QStringLiteral("C")),
                          right ? 1 : 0, 5 + rng.below(120), 1 + rng.below(4)});
            hist.exec();
        }
    }

    // Graded papers: 100 questions of one subject each, copied as a paper is drawn, a third answered wrong.
    Statement result(db, QStringLiteral("INSERT INTO tab_cj (A1,A3,A3_1,D1,A6,D2) VALUES (?,?,?,?,?,?)"));
    for (int p = 1; p <= options.papers; ++p) {
        const QString table = Schema::paperTableName(p);
        const QString subject = QStringLiteral("%1").arg((p - 1) % options.subjects + 1, 2, 10, QLatin1Char('0'));
        db.exec(Schema::paperTableSql(table));
        db.exec(QStringLiteral("INSERT INTO %1 (A1,A2,A2_1,K3,K4,K5,A10,A13,E1,E2,E2_1,E3,E4,jx,F1) "
                               "SELECT a.a1,a.a2,a.a2_1,a.k3,a.k4,a.k5,a.a10,a.a13,a.e1,a.e2,"
                               "CASE WHEN a.rowid % 3 = 0 THEN 'C' ELSE a.a2 END,a.e3,a.e4,x.jx,0 "
                               "FROM tab_answ a JOIN tab_exer x ON x.a1 = a.a1 "
                               "WHERE substr(a.a10,1,2) = ? AND a.rowid % ? = ? LIMIT 100")
                    .arg(table),
                {subject, options.papers, p % options.papers});
        const QDate when = newestDay.addDays(-(options.studyDays * (options.papers - p)) / options.papers);
        const QString heading = when.toString(QStringLiteral("yyyy年M月d日")) + QStringLiteral("模拟考试[%1]").arg(p);
        result.bindAll({table, heading, p, when.toString(Qt::ISODate), 40 + rng.below(60),
                        QStringLiteral("1:%1:00").arg(10 + rng.below(50))});
        result.exec();
    }
}

} // namespace

void writeSynthUpgrade(const QString &path, const SynthOptions &options, int questions, const QString &upgradeId,
                       bool replace)
{
    banktool::writeAtomically(path, QByteArray(), replace, banktool::Target::UpgradeFile, [&](Database &db) {
        banktool::keepUpgradeTables(db);
        Lcg rng(options.seed + 1);
        Statement answ(db, QStringLiteral("INSERT INTO tab_answ (a1,a2,a2_1,k3,a10,a13,f1,xx,ecount) "
                                          "VALUES (?,?,4,?,?,61,0,?,0)"));
        Statement exer(db, QStringLiteral("INSERT INTO tab_exer (a1,a15,jx) VALUES (?,?,?)"));
        for (int q = 0; q < questions; ++q) {
            const QString leaf = synthLeafCode(options, rng.below(options.leafChapters));
            const QString id = leaf + QStringLiteral("U%1").arg(q + 1, 7, 10, QLatin1Char('0'));
            answ.bindAll({id, QString(QChar(u'A' + rng.below(4))), synthPointId(options, rng.below(options.points)),
                          leaf, options.questions + q});
            answ.exec();
            exer.bindAll({id, questionRtf(rng, 1024 + rng.below(1024), q + 1), questionRtf(rng, 400, q + 1)});
            exer.exec();
        }
        db.exec(QStringLiteral("INSERT INTO tab_sj (sjbs,cpbs) VALUES (?,'SYNTH')"), {upgradeId});
    });
}

void writeSynthBank(const QString &path, const QByteArray &key, const SynthOptions &options, bool replace)
{
    // The same atomic path as a built bank: a run that fails or is stopped leaves no half-made bank behind.
    banktool::writeAtomically(path, key, replace, banktool::Target::Bank,
                              [&](Database &db) { fillSynthBank(db, options); });
}

} // namespace bank
