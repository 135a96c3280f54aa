#include "tools/UpgradeFile.h"

#include "bank/engine/Database.h"
#include "platform/files/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace tools {

namespace {

// The tables an upgrade brings and must have; tab_title (stems) is welcome but optional.
const QStringList &requiredTables()
{
    static const QStringList tables = {QStringLiteral("tab_sj"),   QStringLiteral("tab_kmmc"),
                                       QStringLiteral("tab_exer"), QStringLiteral("tab_answ"),
                                       QStringLiteral("tab_rule"), QStringLiteral("tab_fgmc")};
    return tables;
}

const QString kStems = QStringLiteral("tab_title");

// Every plain database file begins so; an encrypted one, or anything else, does not.
constexpr char kMagic[] = "SQLite format 3";
constexpr qsizetype kHeaderSize = 100;
// Header bytes 18 and 19: the file's write and read format, 2 in write-ahead mode.
constexpr qsizetype kFormatBytes = 18;

QSet<QString> lowerNames(const QStringList &names)
{
    QSet<QString> set;
    for (const QString &name : names)
        set.insert(name.toLower());
    return set;
}

QStringList columnsOf(bank::Database &db, const QString &schema, const QString &table)
{
    QStringList names;
    bank::Statement info(
        db,
        QStringLiteral("PRAGMA %1.table_info(%2)").arg(bank::quoteIdentifier(schema), bank::quoteIdentifier(table)));
    while (info.step())
        names << info.value(1).toString();
    return names;
}

} // namespace

UpgradeFile::UpgradeFile(bank::Database &bank) : m_bank(bank) {}

UpgradeFile::~UpgradeFile()
{
    close();
}

bool UpgradeFile::copyPrivately(const QString &path, QString *copy, QString *why)
{
    // A regular file only: a device or a pipe would never end, a folder is no file.
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        *why = QStringLiteral("%1 is not a file").arg(path);
        return false;
    }
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("%1 cannot be read: %2").arg(path, source.errorString());
        return false;
    }
    const QByteArray header = source.read(kHeaderSize);
    if (header.size() < kHeaderSize || !header.startsWith(QByteArray(kMagic, sizeof kMagic))) {
        *why = QStringLiteral("%1 is not a plain database file").arg(path);
        return false;
    }

    m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/examdesk-upgrade-XXXXXX"));
    if (!m_folder->isValid()) {
        *why = QStringLiteral("no private folder for the copy: %1").arg(m_folder->errorString());
        return false;
    }
    *copy = m_folder->filePath(QStringLiteral("upgrade.db"));
    QFile target(*copy);
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !files::makePrivate(target)) {
        *why = QStringLiteral("the copy cannot be written: %1").arg(target.errorString());
        return false;
    }
    // The copy is read without any journal of the chosen file: one in write-ahead mode is read as the file alone,
    // as if it were in the ordinary mode, so the engine makes no journal files beside the copy either.
    QByteArray first = header;
    if (first.at(kFormatBytes) == 2 && first.at(kFormatBytes + 1) == 2) {
        first[kFormatBytes] = 1;
        first[kFormatBytes + 1] = 1;
    }
    bool written = target.write(first) == first.size();
    while (written && !source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            break;
        written = target.write(chunk) == chunk.size();
    }
    if (!written || source.error() != QFileDevice::NoError || !target.flush()) {
        *why = QStringLiteral("copying %1 failed: %2 %3").arg(path, source.errorString(), target.errorString());
        return false;
    }
    target.close();
    // Read-only on disk, so the engine opens it for reading (where the file system's rights apply to us).
    QFile::setPermissions(*copy, QFileDevice::ReadOwner);
    return true;
}

bool UpgradeFile::open(const QString &path, QString *why)
{
    close();
    QString copy;
    if (!copyPrivately(path, &copy, why))
        return false;
    try {
        m_bank.exec(QStringLiteral("ATTACH DATABASE ? AS %1 KEY ''").arg(schema()), {copy});
        m_attached = true;
        if (!checkLayout(why)) {
            close();
            return false;
        }
        QString verdict;
        {
            // Finished before the file may be detached: a statement still reading the file holds it attached.
            bank::Statement check(m_bank, QStringLiteral("PRAGMA %1.quick_check").arg(schema()));
            verdict = check.step() ? check.value(0).toString() : QString();
        }
        if (verdict != QLatin1String("ok")) {
            *why = QStringLiteral("%1 is damaged: %2").arg(path, verdict);
            close();
            return false;
        }
        bank::Statement identity(
            m_bank, QStringLiteral("SELECT sjbs, cpbs FROM %1.tab_sj ORDER BY rowid LIMIT 1").arg(schema()));
        if (identity.step()) {
            m_upgradeId = identity.value(0).toString();
            m_productId = identity.value(1).toString();
        }
    } catch (const bank::DbError &e) {
        *why = QStringLiteral("%1 cannot be read (%2): %3").arg(path).arg(e.code()).arg(e.message());
        close();
        return false;
    }
    return true;
}

bool UpgradeFile::checkLayout(QString *why)
{
    // What the file declares, before anything of it is read: real tables only where the bank's tables are
    // expected (a view or a virtual table could compute anything), and no view or trigger at all.
    static const QRegularExpression plainTable(QStringLiteral("^\\s*CREATE\\s+TABLE\\s"),
                                               QRegularExpression::CaseInsensitiveOption);
    QHash<QString, bool> tables; // lower-case name -> declared as a plain table
    bank::Statement master(m_bank, QStringLiteral("SELECT type, name, sql FROM %1.sqlite_master").arg(schema()));
    while (master.step()) {
        const QString type = master.value(0).toString();
        const QString name = master.value(1).toString();
        if (type == QLatin1String("view") || type == QLatin1String("trigger")) {
            *why = QStringLiteral("the file declares the %1 %2").arg(type, name);
            return false;
        }
        if (type == QLatin1String("table"))
            tables.insert(name.toLower(), plainTable.match(master.value(2).toString()).hasMatch());
    }
    QStringList expected = requiredTables();
    m_hasStems = tables.contains(kStems);
    if (m_hasStems)
        expected << kStems;
    for (const QString &table : expected) {
        if (!tables.value(table, false)) {
            *why = QStringLiteral("the file has no plain table %1").arg(table);
            return false;
        }
        const QSet<QString> have = lowerNames(columnsOf(m_bank, schema(), table));
        const QSet<QString> want = table == QLatin1String("tab_sj")
                                       ? QSet<QString>{QStringLiteral("sjbs"), QStringLiteral("cpbs")}
                                       : lowerNames(columnsOf(m_bank, QStringLiteral("main"), table));
        // tab_sj needs its identity columns; the tables whose rows are copied need the bank's columns exactly.
        const bool fits = table == QLatin1String("tab_sj") ? have.contains(want) : have == want;
        if (!fits) {
            *why = QStringLiteral("the file's %1 does not have the bank's columns").arg(table);
            return false;
        }
    }
    return true;
}

void UpgradeFile::close()
{
    if (m_attached) {
        try {
            m_bank.exec(QStringLiteral("DETACH DATABASE %1").arg(schema()));
        } catch (const bank::DbError &e) {
            qWarning("upgrade: the upgrade file could not be detached (%d): %s", e.code(), qPrintable(e.message()));
        }
        m_attached = false;
    }
    m_folder.reset();
    m_hasStems = false;
    m_upgradeId.clear();
    m_productId.clear();
}

} // namespace tools
