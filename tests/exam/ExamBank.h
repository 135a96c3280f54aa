#pragma once

#include "bank/engine/Database.h"
#include "common/TestBank.h"

#include <QStringList>

// Questions for papers: `count` questions of a type under a chapter, each with its text row (a paper takes only
// questions that have one), ids prefix + 001.., correct answer "A" (single choice) or "AB" (otherwise), e3 rising
// with the number so the pool's order is known. Returns their ids.
inline QStringList addPaperQuestions(const TestBank &bank, const QString &prefix, int count, int type,
                                     const QString &chapter = QStringLiteral("010101"), const QVariant &f1 = 0)
{
    auto db = bank.openDirect();
    bank::Transaction tx(*db);
    QStringList ids;
    for (int i = 1; i <= count; ++i) {
        const QString id = prefix + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        db->exec(QStringLiteral("INSERT INTO tab_answ (a1,a2,a2_1,a10,a13,f1,xx,e3,e4) VALUES (?,?,4,?,?,?,?,?,0)"),
                 {id, type == 61 ? QStringLiteral("A") : QStringLiteral("AB"), chapter, type, f1, i, i});
        db->exec(QStringLiteral("INSERT INTO tab_exer (a1,a15,jx) VALUES (?,?,?)"),
                 {id, QString(QStringLiteral("题目 ") + id), i % 2 ? QVariant(QStringLiteral("解析")) : QVariant()});
        ids << id;
    }
    tx.commit();
    return ids;
}

// A full subject-1 paper's worth: 50 single choice, 30 multiple choice and 20 case questions, and texts for the
// small bank's own Q1..Q3, so that every question drawn goes into the paper.
inline void addFullSubject(const TestBank &bank)
{
    bank.openDirect()->execScript(
        QStringLiteral("INSERT OR IGNORE INTO tab_exer (a1,a15) VALUES ('Q1','1'),('Q2','2'),('Q3','3')"));
    addPaperQuestions(bank, QStringLiteral("S"), 50, 61);
    addPaperQuestions(bank, QStringLiteral("M"), 30, 65);
    addPaperQuestions(bank, QStringLiteral("C"), 20, 66);
}
