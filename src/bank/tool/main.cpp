// examdesk-bank: compiles bank sources into banks and upgrade files, makes the synthetic benchmark bank, checks a
// bank and puts a backup in place of a bank.
#include "bank/engine/BankFiles.h"
#include "bank/engine/Database.h"
#include "bank/files/Backup.h"
#include "bank/files/BankSettings.h"
#include "bank/files/DataFolder.h"
#include "bank/files/Restore.h"
#include "bank/tool/BankBuilder.h"
#include "bank/tool/BankSource.h"
#include "bank/tool/SynthBank.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <optional>

namespace {

// Every message of the tool, success reports included, goes to stderr in the local 8-bit encoding
// with a newline added.
void say(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// Returns 2, apart from the 1 that failures return, so a wrong invocation can be told from a
// failed command.
int usage()
{
    say(QStringLiteral("usage:\n"
                       "  examdesk-bank build SOURCE_DIR OUT [--force | --if-missing] [--settings FILE]\n"
                       "  examdesk-bank upgrade SOURCE_DIR OUT --id SJBS [--base BANK_SOURCE_DIR] [--force]\n"
                       "  examdesk-bank synth [--questions N] OUT [--force] [--settings FILE]\n"
                       "  examdesk-bank check [BANK] [--settings FILE] [--plain]\n"
                       "  examdesk-bank restore BACKUP [BANK] [--settings FILE]\n"
                       "The key is the `password` of the settings file, by default bank.ini beside the bank.\n"
                       "upgrade --base checks the upgrade against the source of the bank it is made for and orders\n"
                       "its new chapters and outline rows after the bank's.\n"
                       "restore copies BACKUP (default bank: the one it was taken of) into place after setting the\n"
                       "bank and its journal files aside under a dated name; it refuses while a program has the bank\n"
                       "open and when the backup does not open with the key or fails the integrity check.\n"
                       "The default BANK is the program's: in the data/ folder of a portable copy, else in\n"
                       "~/.local/share/examdesk/data/."));
    return 2;
}

// The bank's key, read as the program reads it: from bank.ini beside the bank unless a settings file is named.
QByteArray keyFor(const QString &bankFile, const QString &settingsFile)
{
    // An empty settings argument means bank.ini beside the bank, as the program looks for it.
    const QString ini = settingsFile.isEmpty() ? bank::settingsFileBeside(bankFile) : settingsFile;
    if (!QFileInfo::exists(ini))
        throw bank::FileError(bank::FileError::Kind::Missing, ini, QStringLiteral("no key setting"));
    const QByteArray key = bank::readBankKey(ini);
    // The key returned is never empty: a missing file and a file without a password both throw.
    if (key.isEmpty())
        throw bank::FileError(bank::FileError::Kind::Other, ini, QStringLiteral("has no password"));
    return key;
}

// A bank about to be rebuilt is copied first; one that cannot be copied (damaged, another key) is set aside whole.
// Nothing is copied or moved while a program has the bank open: the replacement is refused then anyway.
void keepBankBeingReplaced(const QString &bankFile, const QByteArray &key)
{
    // The in-use check comes before the backup, so a bank that is open is neither copied nor set
    // aside.
    if (bank::bankInUse(bankFile))
        throw bank::DbError(bank::DbCode::Busy,
                            QStringLiteral("%1 is open in a program; close the program first").arg(bankFile));
    const bank::BackupResult copy = bank::takeBackup(bankFile, key, bank::BackupKind::Replaced);
    if (copy.status == bank::BackupResult::Status::Taken) {
        say(QStringLiteral("copied the bank it replaces to %1").arg(copy.path));
        return;
    }
    // When the copy is not taken, the reason is shown and the whole bank moved away under the path
    // setBankAside returns.
    say(QStringLiteral("no copy of %1 (%2)").arg(bankFile, copy.reason));
    say(QStringLiteral("set the bank it replaces aside as %1").arg(bank::setBankAside(bankFile)));
}

// The candidate's bank, found as the program finds it from this tool's folder.
QString defaultBank()
{
    return bank::bankPath(bank::foldersFor(QCoreApplication::applicationDirPath()).data);
}

int restore(const QString &backupFile, QString bankFile, const QString &settings)
{
    // The target bank is, in order: the one named, the one the backup's name points to, then the
    // program's default.
    if (bankFile.isEmpty())
        bankFile = bank::bankOfBackup(backupFile);
    if (bankFile.isEmpty()) {
        bankFile = defaultBank();
        say(QStringLiteral("%1 is not named as a backup; restoring to the program's bank %2")
                .arg(backupFile, bankFile));
    }
    // The key is read for the target bank's settings, not from anything beside the backup.
    const bank::RestoreResult r = bank::restoreBackup(backupFile, bankFile, keyFor(bankFile, settings));
    if (r.status != bank::RestoreResult::Status::Restored) {
        say(QStringLiteral("not restored: %1").arg(r.reason));
        return 1;
    }
    // A restore onto no existing bank sets nothing aside and reports no path.
    if (!r.setAside.isEmpty())
        say(QStringLiteral("set the replaced bank aside as %1").arg(r.setAside));
    say(QStringLiteral("restored %1 from %2").arg(bankFile, backupFile));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // Flags are removed wherever they appear, so they may come before or after the command and
    // positionals.
    auto takeFlag = [&](const QString &flag) { return args.removeAll(flag) > 0; };
    auto takeOption = [&](const QString &option) {
        const qsizetype i = args.indexOf(option);
        // An option given last without a value returns empty and stays in args, so the leftover
        // makes the argument count wrong and the command falls to usage; an empty value also reads
        // as absent.
        if (i < 0 || i + 1 >= args.size())
            return QString();
        const QString value = args.at(i + 1);
        args.remove(i, 2);
        return value;
    };
    const bool force = takeFlag(QStringLiteral("--force"));
    const bool plain = takeFlag(QStringLiteral("--plain"));
    const bool ifMissing = takeFlag(QStringLiteral("--if-missing"));
    const QString settings = takeOption(QStringLiteral("--settings"));
    const QString upgradeId = takeOption(QStringLiteral("--id"));
    const QString questions = takeOption(QStringLiteral("--questions"));
    const QString baseSource = takeOption(QStringLiteral("--base"));
    if (args.isEmpty())
        return usage();
    // Options and flags are already removed, so what follows the command is only its positional
    // arguments.
    const QString command = args.takeFirst();

    try {
        if (command == QLatin1String("build") && args.size() == 2) {
            // Checked before the source is loaded or a key read, so an existing bank is left
            // untouched and the run succeeds.
            if (ifMissing && QFileInfo::exists(args.at(1)))
                return 0; // the bank holds the candidate's progress: an existing one is never rebuilt
            // The source is loaded before the key is read or any bank touched, so source errors
            // stop the build with no file changed.
            const banktool::BankSource source = banktool::loadBankSource(args.at(0));
            const QByteArray key = keyFor(args.at(1), settings);
            // The bank being replaced is kept only when rebuilding with --force over an existing
            // file.
            if (force && QFileInfo::exists(args.at(1)))
                keepBankBeingReplaced(args.at(1), key);
            banktool::buildBank(source, args.at(1), key, QDate::currentDate(), force);
            say(QStringLiteral("built %1: %2 questions, %3 chapters, %4 knowledge points")
                    .arg(args.at(1))
                    .arg(source.questions.size())
                    .arg(source.chapters.size())
                    .arg(source.points.size()));
            return 0;
        }
        // Without --id the upgrade command does not match and falls through to usage.
        if (command == QLatin1String("upgrade") && args.size() == 2 && !upgradeId.isEmpty()) {
            const banktool::BankSource source = banktool::loadBankSource(args.at(0));
            std::optional<banktool::BankSource> base;
            if (!baseSource.isEmpty())
                base = banktool::loadBankSource(baseSource);
            banktool::buildUpgrade(source, args.at(1), upgradeId, force, base ? &*base : nullptr);
            say(QStringLiteral("wrote upgrade %1 (%2) with %3 questions")
                    .arg(args.at(1), upgradeId)
                    .arg(source.questions.size()));
            return 0;
        }
        if (command == QLatin1String("synth") && args.size() == 1) {
            // A non-numeric count parses as 0 and, like any count below 1, shows usage.
            const int count = questions.isEmpty() ? 50000 : questions.toInt();
            if (count <= 0)
                return usage();
            const bank::SynthOptions options = bank::SynthOptions::ofSize(count);
            // The key comes from the settings beside the output path unless --settings names
            // another file.
            bank::writeSynthBank(args.at(0), keyFor(args.at(0), settings), options, force);
            return 0;
        }
        if (command == QLatin1String("check") && args.size() <= 1) {
            if (args.isEmpty())
                args << defaultBank();
            // Read-only: a check writes no file of the bank, and reads no journal that was not written for it.
            bank::Database db;
            // --plain opens the bank with an empty key instead of reading one from the settings.
            db.open(args.at(0), plain ? QByteArray() : keyFor(args.at(0), settings),
                    bank::Database::OpenMode::ReadOnly);
            if (!db.foreignJournal().isEmpty())
                say(QStringLiteral("%1 was not written for this bank and was left unread; the program sets it aside "
                                   "when it next opens the bank")
                        .arg(db.foreignJournal()));
            const QStringList problems = banktool::checkBank(db);
            for (const QString &problem : problems)
                say(problem);
            if (problems.isEmpty())
                say(QStringLiteral("%1: ok").arg(args.at(0)));
            // Exits 1 when any problem is found, 0 when the bank checks clean.
            return problems.isEmpty() ? 0 : 1;
        }
        if (command == QLatin1String("restore") && (args.size() == 1 || args.size() == 2))
            return restore(args.at(0), args.value(1), settings);
    } catch (const banktool::SourceError &e) {
        // Every error caught here ends the run with status 1 after one message.
        say(e.describe());
        return 1;
    } catch (const bank::FileError &e) {
        say(QStringLiteral("%1: %2").arg(e.path(), e.message()));
        return 1;
    } catch (const bank::DbError &e) {
        say(QStringLiteral("error %1: %2").arg(e.code()).arg(e.message()));
        return 1;
    } catch (const std::exception &e) {
        say(QString::fromLocal8Bit(e.what()));
        return 1;
    }
    // An unknown command or a wrong number of arguments for a known one ends here.
    return usage();
}
