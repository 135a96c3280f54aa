#include "UpgradeProbe.h"

#include "bank/engine/Database.h"
#include "bank/tool/BankBuilder.h"
#include "bank/tool/BankSource.h"
#include "tools/BankUpgrade.h"
#include "tools/UpgradeFile.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace upgradefuzz {

namespace {

// The demo bank, built once per run from its source; every input is tried on it.
struct Fixture
{
    QTemporaryDir folder;
    bank::Database db;

    Fixture()
    {
        if (!folder.isValid())
            throw std::runtime_error("no folder for the fuzzing bank");
        const QString path = folder.filePath(QStringLiteral("bank.db"));
        banktool::buildBank(banktool::loadBankSource(QStringLiteral(EXAMDESK_SOURCE_DIR "/data/demo")), path,
                            "fuzz-key", QDate(2026, 12, 13));
        db.open(path, "fuzz-key");
    }

    QString inputPath() const { return folder.filePath(QStringLiteral("input.db")); }

    // Enough of the bank to see any row the copy might have left: the tables it writes, whole.
    QString fingerprint()
    {
        QString rows;
        for (const char *table : {"tab_sj", "tab_kmmc", "tab_answ", "tab_exer", "tab_rule", "tab_fgmc", "tab_title"}) {
            bank::Statement stmt(db, QStringLiteral("SELECT * FROM main.%1 ORDER BY rowid").arg(QLatin1String(table)));
            while (stmt.step())
                for (int c = 0; c < stmt.columnCount(); ++c)
                    rows += stmt.value(c).toString() + QLatin1Char('|');
            rows += QLatin1Char('\n');
        }
        return rows;
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

} // namespace

QString upgradeProblem(const QByteArray &input, bool *accepted)
{
    Fixture &f = fixture();
    static const QString before = f.fingerprint();
    {
        QFile file(f.inputPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(input) != input.size())
            return QStringLiteral("the input cannot be written");
    }
    bool copied = false;
    try {
        tools::UpgradeFile upgrade(f.db);
        QString why;
        if (upgrade.open(f.inputPath(), &why)) {
            bank::Transaction tx(f.db); // never committed
            try {
                tools::CopyUpgradeRows(f.db, upgrade);
                copied = true;
            } catch (const std::runtime_error &) {
                // a clash with the bank's rows or an engine error: the upgrade is refused, as the program refuses it
            }
        }
    } catch (const std::exception &e) {
        return QStringLiteral("an exception the program does not expect: %1").arg(QString::fromUtf8(e.what()));
    }
    if (accepted)
        *accepted = copied;
    bank::Statement attached(f.db, QStringLiteral("PRAGMA database_list"));
    while (attached.step())
        if (attached.value(1).toString() == tools::UpgradeFile::schema())
            return QStringLiteral("the upgrade file is still attached");
    // Only the copy writes to the bank; the attaching and the checks read.
    if (copied && f.fingerprint() != before)
        return QStringLiteral("the bank changed although the copy was rolled back");
    return QString();
}

} // namespace upgradefuzz
