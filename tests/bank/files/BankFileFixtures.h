#pragma once

// Fixtures for the tests of the files beside a bank: their bytes, a run killed by a signal, the bank tool, a
// read-only file or folder, a damaged bank.
#include "bank/engine/BankFiles.h"
#include "bank/engine/Database.h"
#include "common/TestBank.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <unistd.h>

namespace bankfiles {

using namespace bank;

inline const QStringList kBeside = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-run"),
                                    QStringLiteral("-journal")};

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The bank and every file beside it, as bytes: what a run leaves on the disk at the moment it is killed.
struct Files
{
    QHash<QString, QByteArray> bytes; // suffix ("" for the bank itself) -> content; absent files are missing

    static Files of(const QString &bank)
    {
        Files files;
        for (const QString &suffix : QStringList{QString()} + kBeside)
            if (QFileInfo::exists(bank + suffix))
                files.bytes.insert(suffix, readAll(bank + suffix));
        return files;
    }
    // Puts the named files back as they were (removing those that were not there).
    void put(const QString &bank, const QStringList &suffixes) const
    {
        for (const QString &suffix : suffixes) {
            QFile::remove(bank + suffix);
            if (bytes.contains(suffix))
                writeAll(bank + suffix, bytes.value(suffix));
        }
    }
    QStringList checksums() const
    {
        QStringList sums;
        for (const QString &suffix : QStringList{QString()} + kBeside)
            sums << suffix + QLatin1Char('=') +
                        (bytes.contains(suffix)
                             ? QString::fromLatin1(
                                   QCryptographicHash::hash(bytes.value(suffix), QCryptographicHash::Sha256).toHex())
                             : QStringLiteral("none"));
        return sums;
    }
};

inline void answer(Database &db, const QString &id, int count)
{
    Transaction tx(db);
    db.exec(QStringLiteral("UPDATE tab_answ SET e3=?, e2='A' WHERE a1=?"), {count, id});
    db.exec(QStringLiteral("INSERT INTO tab_cj (A1,A3,A3_1) VALUES (?,'x',?)"),
            {QString(id + QString::number(count)), count});
    tx.commit();
}

// The candidate's progress as a bank holds it.
inline QString progressOf(Database &db)
{
    return db
        .scalar(QStringLiteral("SELECT (SELECT group_concat(a1||':'||ifnull(e3,'')||':'||ifnull(e2,''),';') FROM "
                               "(SELECT * FROM tab_answ ORDER BY a1)) || '|' || (SELECT count(*) FROM tab_cj)"))
        .toString();
}

inline QString integrityOf(Database &db)
{
    return db.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
}

// The progress held by a bank file alone, without anything beside it.
inline QString progressOfFileAlone(const QByteArray &bankBytes)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("alone.db"));
    writeAll(copy, bankBytes);
    Database db;
    db.open(copy, TestBank::key(), Database::OpenMode::ReadOnly);
    return progressOf(db);
}

inline QString toolPath()
{
    return QStringLiteral(EXAMDESK_BANK_TOOL);
}

inline int runTool(const QStringList &args, QString *output = nullptr)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(toolPath(), args);
    if (!tool.waitForFinished(60000))
        return -1;
    if (output)
        *output = QString::fromLocal8Bit(tool.readAll());
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

// Makes a file or folder read-only for the test's length, also for root (who ignores permission bits).
class ReadOnlyGuard
{
public:
    explicit ReadOnlyGuard(const QString &path) : m_path(path)
    {
        m_mode = QFile::permissions(path);
        QFile::setPermissions(path,
                              m_mode & ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther));
        if (::access(QFile::encodeName(path).constData(), W_OK) == 0 &&
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0)
            m_immutable = true;
    }
    ~ReadOnlyGuard()
    {
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        QFile::setPermissions(m_path, m_mode);
    }
    ReadOnlyGuard(const ReadOnlyGuard &) = delete;
    ReadOnlyGuard &operator=(const ReadOnlyGuard &) = delete;

private:
    QString m_path;
    QFile::Permissions m_mode;
    bool m_immutable = false;
};

// Flips a byte in one of the last pages of a bank that opening does not read: the engine finds it on a full read.
inline void damageBank(const TestBank &bank)
{
    {
        // A bank big enough that its last pages hold question rows only.
        Database db;
        db.open(bank.bankPath(), TestBank::key());
        Transaction tx(db);
        for (int i = 0; i < 200; ++i)
            db.exec(QStringLiteral("INSERT INTO tab_answ (a1,a2,a10,a13,f1) VALUES (?,'A','010101',61,0)"),
                    {QStringLiteral("X%1").arg(i, 4, 10, QLatin1Char('0'))});
        tx.commit();
    }
    QByteArray bytes = readAll(bank.bankPath());
    bytes[bytes.size() - 1500] = char(bytes.at(bytes.size() - 1500) ^ 0x5a);
    writeAll(bank.bankPath(), bytes);
}

// Child mode: records answers one transaction at a time, telling the parent each one committed, until killed.
inline int recordUntilKilled(const QString &bank, int journalLimit)
{
    Database db;
    db.open(bank, TestBank::key());
    db.setJournalLimit(journalLimit);
    for (int i = 1;; ++i) {
        answer(db, QStringLiteral("Q1"), i);
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}

// Starts a child that records answers, lets it run for `ms` after its first committed answer and kills it;
// returns the last answer it reported committed.
inline int killedRun(const QString &bank, int ms, int journalLimit)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--record-until-killed"), bank, QString::number(journalLimit)});
    if (!child.waitForStarted() || !child.waitForReadyRead(60000))
        return -1;
    QThread::msleep(ms);
    child.kill(); // SIGKILL: nothing of the child's runs after this
    child.waitForFinished();
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    return lines.isEmpty() ? 0 : lines.last().toInt();
}

} // namespace bankfiles
