/*
 * Keeps each question's recall state (stability, difficulty, last day) in tab_recall, made by
 * replaying tab_hist through NextMemoryState, and moves it one answer at a time afterwards.
 * ReadMemoryBook compares the version in tab_recall_model with kRecallModelVersion: on mismatch it
 * replays the whole history, rewrites both tables in one transaction unless the bank is read-only,
 * and returns the replay; otherwise it loads the kept rows. RecordMemory writes only while the
 * kept version is current, so a stale store is rebuilt whole on the next read rather than patched.
 * Question ids are compared as KeyOf gives them.
 */
#include "study/MemoryBook.h"

#include "bank/engine/Clock.h"
#include "bank/engine/Database.h"

#include <cmath>
#include <unordered_set>

namespace study {

namespace {

// Julian day number of 1970-01-01, the history's epoch.
constexpr qint64 kEpochJulianDay = 2440588;

int keptVersion(bank::Database &db)
{
    // An empty table gives 0, which never equals the current version and so forces a replay.
    bank::Statement &stmt = db.cached(QStringLiteral("SELECT ifnull(max(version),0) FROM tab_recall_model"));
    const int version = stmt.step() ? int(stmt.int64(0)) : 0;
    stmt.reset();
    return version;
}

struct Replayed
{
    MemoryBook book;
    // keep writes first_ok per question, which the book's two counts alone cannot give.
    std::unordered_set<std::string> firstRight; // the questions whose first answer was right
};

Replayed replay(bank::Database &db)
{
    Replayed replayed;
    MemoryBook &book = replayed.book;
    // Days are the candidate's local days; the offset of now serves every answer (the country keeps one).
    const qint64 offset = bank::Clock::now().offsetFromUtc();
    // In question order, and within a question in the order the answers were given (two in one second too).
    bank::Statement stmt = db.prepare(QStringLiteral("SELECT a1, t, ok FROM tab_hist ORDER BY a1, t, rowid"));
    std::string current;
    MemoryState state;
    auto flush = [&] {
        if (state.learned)
            book.states.insert_or_assign(current, state);
    };
    while (stmt.step()) {
        const QByteArrayView id = stmt.utf8(0).trimmed();
        // A new question starts on the first row (state not yet learned) or when the id differs
        // ignoring ASCII case, matching how KeyInto folds ids.
        if (!state.learned || qstrnicmp(id.data(), id.size(), current.data(), qsizetype(current.size())) != 0) {
            flush();
            KeyInto(current, id);
            state = MemoryState();
        }
        // Shifts the Unix time by the local offset, floors to whole days and adds the epoch's
        // Julian day: t=0 with offset 28800 is 0.33 days, floor 0, day 2440588. Floor, not
        // truncation, puts times before the epoch on the earlier day.
        const qint64 day = kEpochJulianDay + qint64(std::floor(double(stmt.int64(1) + offset) / 86400.0));
        const bool right = stmt.int64(2) != 0;
        // Only each question's first answer feeds the prior's counts.
        if (!state.learned) {
            ++book.firstAnswers;
            if (right) {
                ++book.rightFirst;
                replayed.firstRight.insert(current);
            }
        }
        state = NextMemoryState(state, day, right);
    }
    flush();
    return replayed;
}

// Clearing and rewriting both tables in one transaction keeps the states and the version written
// together.
void keep(bank::Database &db, const Replayed &replayed)
{
    const MemoryBook &book = replayed.book;
    bank::Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM tab_recall"));
    bank::Statement insert =
        db.prepare(QStringLiteral("INSERT INTO tab_recall (a1,s,d,day,first_ok) VALUES (?,?,?,?,?)"));
    for (const auto &[key, state] : book.states) {
        insert.bindAll({QString::fromStdString(key), state.stability, state.difficulty, state.lastDay,
                        replayed.firstRight.count(key) ? 1 : 0});
        insert.exec();
    }
    db.exec(QStringLiteral("DELETE FROM tab_recall_model"));
    db.exec(QStringLiteral("INSERT INTO tab_recall_model (version) VALUES (?)"), {kRecallModelVersion});
    tx.commit();
}

} // namespace

// Only ASCII a–z are upper-cased; other UTF-8 bytes pass through unchanged.
void KeyInto(std::string &key, QByteArrayView id)
{
    id = id.trimmed();
    key.assign(id.data(), size_t(id.size()));
    for (char &c : key)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
}

std::string KeyOf(QByteArrayView id)
{
    std::string key;
    KeyInto(key, id);
    return key;
}

const MemoryState *MemoryBook::find(QByteArrayView questionId) const
{
    // A per-thread buffer avoids allocating a key on each lookup; the returned pointer points into
    // states.
    thread_local std::string key;
    KeyInto(key, questionId);
    const auto it = states.find(key);
    return it == states.end() ? nullptr : &it->second;
}

MemoryBook ReplayHistory(bank::Database &db)
{
    return replay(db).book;
}

MemoryBook ReadMemoryBook(bank::Database &db)
{
    if (keptVersion(db) != kRecallModelVersion) {
        Replayed replayed = replay(db);
        if (!db.isReadOnly()) {
            try {
                keep(db, replayed);
            } catch (const bank::DbError &e) {
                qCWarning(bank::lcBank) << "the questions' memory could not be kept:" << e.what();
            }
        }
        return replayed.book;
    }
    MemoryBook book;
    bank::Statement stmt = db.prepare(QStringLiteral("SELECT a1, s, d, day, first_ok FROM tab_recall"));
    while (stmt.step()) {
        MemoryState state;
        state.learned = true;
        state.stability = stmt.real(1);
        state.difficulty = stmt.real(2);
        state.lastDay = stmt.int64(3);
        book.states.insert_or_assign(KeyOf(stmt.utf8(0)), state);
        // Each kept row stands for one question's first answer, with first_ok telling whether it
        // was right, so these counts equal the replay's.
        ++book.firstAnswers;
        if (stmt.int64(4) != 0)
            ++book.rightFirst;
    }
    return book;
}

void RecordMemory(bank::Database &db, const QString &questionId, bool right)
{
    // A stale store is left alone; the next ReadMemoryBook rebuilds it from the history.
    if (keptVersion(db) != kRecallModelVersion)
        return;
    bank::Statement &read = db.cached(QStringLiteral("SELECT s, d, day FROM tab_recall WHERE a1=?"));
    read.bind(1, questionId);
    MemoryState state;
    // No row means the question was never answered: the default state is moved and inserted, and
    // this answer is its first, so it sets first_ok.
    if (read.step()) {
        state.learned = true;
        state.stability = read.real(0);
        state.difficulty = read.real(1);
        state.lastDay = read.int64(2);
    }
    read.reset();
    const MemoryState next = NextMemoryState(state, bank::Clock::today().toJulianDay(), right);
    if (state.learned) {
        db.cached(QStringLiteral("UPDATE tab_recall SET s=?, d=?, day=? WHERE a1=?"))
            .bindAll({next.stability, next.difficulty, next.lastDay, questionId})
            .exec();
    } else {
        db.cached(QStringLiteral("INSERT INTO tab_recall (a1,s,d,day,first_ok) VALUES (?,?,?,?,?)"))
            .bindAll({questionId, next.stability, next.difficulty, next.lastDay, right ? 1 : 0})
            .exec();
    }
}

} // namespace study
