/*
 * Reads and records the day of the last sound check in the sys_check table, decides whether a
 * check is due, and runs the engine's quick check on a thread of its own. start launches run a
 * single time; run opens its own read-only connection and publishes the handle under m_mutex so
 * the destructor can interrupt it. The result is posted back to the owner's thread unless m_stop
 * was set. The destructor sets m_stop, interrupts the connection, then joins the thread.
 */
#include "bank/files/QuickCheck.h"

#include "bank/engine/Database.h"

#include <QMetaObject>
#include <sqlite3.h>

namespace bank {

QDate lastSoundCheck(Database &db)
{
    try {
        // A bank without the table has never recorded a check, so the invalid date makes the check
        // due.
        if (!db.tableExists(QStringLiteral("sys_check")))
            return QDate();
        return QDate::fromString(db.scalar(QStringLiteral("SELECT last_sound FROM sys_check")).toString(), Qt::ISODate);
    } catch (const DbError &e) {
        qCWarning(lcBank) << "the day of the last sound check cannot be read:" << e.what();
        return QDate();
    }
}

void recordSoundCheck(Database &db, const QDate &day)
{
    Transaction tx(db);
    // The table keeps a single row: the old day is deleted before the insert, inside the same
    // transaction.
    db.execScript(QStringLiteral("CREATE TABLE IF NOT EXISTS sys_check (last_sound TEXT NOT NULL); "
                                 "DELETE FROM sys_check"));
    db.exec(QStringLiteral("INSERT INTO sys_check (last_sound) VALUES (?)"), {day.toString(Qt::ISODate)});
    tx.commit();
}

bool quickCheckDue(const QDate &lastSound, const QDate &today, bool uncleanShutdown)
{
    if (uncleanShutdown || !lastSound.isValid())
        return true;
    const qint64 age = lastSound.daysTo(today);
    // Example: last sound on the 1st and today the 9th gives age 8, above 7, so the check is due;
    // on the 8th the age is 7 and it is not.
    return age < 0 || age > kQuickCheckIntervalDays;
}

QuickCheck::QuickCheck(const QString &path, const QByteArray &key, QObject *parent)
    : QObject(parent), m_path(path), m_key(key)
{
}

QuickCheck::~QuickCheck()
{
    // Set before the interrupt, so a run that has not reached the check yet skips it and posts
    // nothing.
    m_stop = true;
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        if (m_handle)
            sqlite3_interrupt(m_handle);
    }
    if (m_thread.joinable())
        m_thread.join();
}

void QuickCheck::start()
{
    // A second call finds the thread joinable and does nothing.
    if (m_thread.joinable())
        return;
    m_thread = std::thread([this] { run(); });
}

void QuickCheck::run()
{
    bool sound = true;
    QString detail;
    try {
        Database db;
        db.open(m_path, m_key, Database::OpenMode::ReadOnly);
        // Known to the destructor only while the connection exists: the guard lets go of it before db closes.
        struct Published
        {
            QuickCheck &check;
            explicit Published(QuickCheck &c, sqlite3 *handle) : check(c)
            {
                const std::lock_guard<std::mutex> guard(check.m_mutex);
                check.m_handle = handle;
            }
            ~Published()
            {
                const std::lock_guard<std::mutex> guard(check.m_mutex);
                check.m_handle = nullptr;
            }
        } published(*this, db.handle());
        if (!m_stop) {
            Statement check(db, QStringLiteral("PRAGMA quick_check(10)")); // ten findings say enough
            QStringList findings;
            while (check.step()) {
                const QString line = check.value(0).toString();
                // Every row is still stepped through; only the first ten lines other than "ok" are
                // kept.
                if (line != QLatin1String("ok") && findings.size() < 10)
                    findings << line;
            }
            sound = findings.isEmpty();
            detail = findings.join(QLatin1Char('\n'));
        }
    } catch (const DbError &e) {
        // A file the engine cannot read as a database is damaged; being interrupted or kept out is not a finding.
        sound = e.code() != DbCode::Corrupt && e.code() != DbCode::NotADatabase;
        detail = e.message();
    } catch (const std::exception &e) {
        detail = QString::fromLocal8Bit(e.what());
    }
    // Set before m_stop is tested, so running() turns false whether or not a result is posted.
    m_done = true;
    if (m_stop)
        return;
    // Delivered on the owner's thread; dropped if the owner is gone by then.
    QMetaObject::invokeMethod(
        this, [this, sound, detail] { emit finished(sound, detail); }, Qt::QueuedConnection);
}

} // namespace bank
