/*
 * Keeps one row per counted answer in tab_hist: ensureTable makes the table once per bank and
 * seeds it from tab_answ, append adds a row per recorded answer, and ofQuestion reads a question's
 * rows back, newest first.
 */
#include "bank/domain/AnswerHistory.h"

#include "bank/domain/AnswerCode.h"
#include "bank/engine/Clock.h"
#include "bank/engine/Database.h"

#include <algorithm>

namespace bank::AnswerHistory {

namespace {

// Order matters: readEntry reads by position, so 0 is a1 and 7 is elapsed, and append binds its
// eight values in this order.
const QString kColumns = QStringLiteral("a1, t, ans, ok, secs, src, paper, elapsed");

Entry readEntry(Statement &stmt)
{
    Entry e;
    e.questionId = stmt.value(0).toString();
    e.at = QDateTime::fromSecsSinceEpoch(stmt.value(1).toLongLong());
    e.answer = stmt.value(2).toString();
    e.right = stmt.value(3).toInt() != 0;
    e.seconds = stmt.value(4).toInt();
    e.source = Source(stmt.value(5).toInt());
    e.paper = stmt.value(6).toString();
    // A null elapsed, meaning no exam clock, reads back as -1, the marker append turns into null.
    e.elapsed = stmt.value(7).isNull() ? -1 : stmt.value(7).toInt();
    return e;
}

QList<Entry> readAll(Statement &stmt)
{
    QList<Entry> entries;
    while (stmt.step())
        entries << readEntry(stmt);
    // Reset after the last row so the cached statement holds no read and can be bound again by the
    // next call.
    stmt.reset();
    return entries;
}

} // namespace

void ensureTable(Database &db)
{
    db.execScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS tab_recall (a1 TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, s REAL NOT NULL, "
        "d REAL NOT NULL, day INTEGER NOT NULL, first_ok INTEGER NOT NULL); "
        "CREATE TABLE IF NOT EXISTS tab_recall_model (version INTEGER NOT NULL)"));
    // An existing tab_hist means seeding already ran; returning here keeps carried rows from being
    // added twice.
    if (db.tableExists(QStringLiteral("tab_hist")))
        return;
    Transaction tx(db);
    db.execScript(
        QStringLiteral("CREATE TABLE tab_hist (a1 TEXT NOT NULL COLLATE NOCASE, t INTEGER NOT NULL, "
                       "ans TEXT NOT NULL, ok INTEGER NOT NULL, secs INTEGER NOT NULL DEFAULT 0, src INTEGER NOT NULL, "
                       "paper TEXT, elapsed INTEGER); "
                       "CREATE INDEX tab_hist_question ON tab_hist (a1, t)"));
    Statement answered(db,
                       QStringLiteral("SELECT a1, a2, e1, e2 FROM tab_answ WHERE ifnull(e2,'') NOT IN ('', 'zero')"));
    Statement carry(db, QStringLiteral("INSERT INTO tab_hist (a1,t,ans,ok,secs,src) VALUES (?,?,?,?,0,0)"));
    while (answered.step()) {
        // e1's first ten characters are read as an ISO date; a row whose date does not parse is
        // skipped rather than given an invented time.
        const QDate day = QDate::fromString(answered.value(2).toString().left(10), Qt::ISODate);
        if (!day.isValid())
            continue;
        const QString given = answered.value(3).toString();
        // Carried rows get noon of that day, 0 seconds and source 0; right or wrong is judged now
        // against a2, letter for letter.
        carry.bindAll({answered.value(0), QDateTime(day, QTime(12, 0)).toSecsSinceEpoch(), given,
                       isRightAnswer(given, answered.value(1).toString()) ? 1 : 0});
        carry.exec();
    }
    tx.commit();
}

void append(Database &db, const QString &questionId, const QString &answer, bool right, const Place &place)
{
    // Negative seconds are stored as 0, an empty paper and a negative elapsed as null.
    db.cached(QStringLiteral("INSERT INTO tab_hist (%1) VALUES (?,?,?,?,?,?,?,?)").arg(kColumns))
        .bindAll({questionId, Clock::now().toSecsSinceEpoch(), answer, right ? 1 : 0, std::max(0, place.seconds),
                  int(place.source), place.paper.isEmpty() ? QVariant() : QVariant(place.paper),
                  place.elapsed < 0 ? QVariant() : QVariant(place.elapsed)})
        .exec();
}

QList<Entry> ofQuestion(Database &db, const QString &questionId, int limit)
{
    // rowid orders answers recorded in the same second, the later insert first.
    Statement &stmt = db.cached(
        QStringLiteral("SELECT %1 FROM tab_hist WHERE a1=? ORDER BY t DESC, rowid DESC LIMIT ?").arg(kColumns));
    // SQLite reads LIMIT -1 as no limit, so a limit of 0 or below returns every row.
    stmt.bindAll({questionId, limit > 0 ? limit : -1});
    return readAll(stmt);
}

} // namespace bank::AnswerHistory
