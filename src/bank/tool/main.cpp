// examdesk-bank: compiles bank sources into banks and upgrade files, makes the synthetic benchmark bank, and
// checks a bank.
#include "bank/BankFiles.h"
#include "bank/BankSettings.h"
#include "bank/Database.h"
#include "bank/tool/BankBuilder.h"
#include "bank/tool/BankSource.h"
#include "bank/tool/SynthBank.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

#include <cstdio>

namespace {

void say(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

int usage()
{
    say(QStringLiteral("usage:\n"
                       "  examdesk-bank build SOURCE_DIR OUT [--force | --if-missing] [--settings FILE]\n"
                       "  examdesk-bank upgrade SOURCE_DIR OUT --id SJBS [--force]\n"
                       "  examdesk-bank synth [--questions N] OUT [--force] [--settings FILE]\n"
                       "  examdesk-bank check BANK [--settings FILE] [--plain]\n"
                       "The key is the `password` of the settings file, by default bank.ini beside the bank."));
    return 2;
}

// The bank's key, from the same setting the program reads: bank.ini beside the bank unless named.
QByteArray keyFor(const QString &bankFile, const QString &settingsFile)
{
    const QString ini =
        settingsFile.isEmpty() ? QFileInfo(bankFile).absolutePath() + QStringLiteral("/bank.ini") : settingsFile;
    if (!QFileInfo::exists(ini))
        throw bank::FileError(bank::FileError::Kind::Missing, ini, QStringLiteral("no key setting"));
    const QByteArray key = QSettings(ini, QSettings::IniFormat).value(QStringLiteral("password")).toString().toUtf8();
    if (key.isEmpty())
        throw bank::FileError(bank::FileError::Kind::Other, ini, QStringLiteral("has no password"));
    return key;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    auto takeFlag = [&](const QString &flag) { return args.removeAll(flag) > 0; };
    auto takeOption = [&](const QString &option) {
        const qsizetype i = args.indexOf(option);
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
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();

    try {
        if (command == QLatin1String("build") && args.size() == 2) {
            if (ifMissing && QFileInfo::exists(args.at(1)))
                return 0; // the bank holds the candidate's progress: an existing one is never rebuilt
            const banktool::BankSource source = banktool::loadBankSource(args.at(0));
            banktool::buildBank(source, args.at(1), keyFor(args.at(1), settings), QDate::currentDate(), force);
            say(QStringLiteral("built %1: %2 questions, %3 chapters, %4 knowledge points")
                    .arg(args.at(1))
                    .arg(source.questions.size())
                    .arg(source.chapters.size())
                    .arg(source.points.size()));
            return 0;
        }
        if (command == QLatin1String("upgrade") && args.size() == 2 && !upgradeId.isEmpty()) {
            const banktool::BankSource source = banktool::loadBankSource(args.at(0));
            banktool::buildUpgrade(source, args.at(1), upgradeId, force);
            say(QStringLiteral("wrote upgrade %1 (%2) with %3 questions")
                    .arg(args.at(1), upgradeId)
                    .arg(source.questions.size()));
            return 0;
        }
        if (command == QLatin1String("synth") && args.size() == 1) {
            bank::SynthOptions options;
            if (!questions.isEmpty())
                options.questions = questions.toInt();
            if (options.questions <= 0)
                return usage();
            if (QFileInfo::exists(args.at(0)) && !force) {
                say(QStringLiteral("%1 exists; it is left as it is (use --force to replace it)").arg(args.at(0)));
                return 1;
            }
            const QByteArray key = keyFor(args.at(0), settings);
            // Written beside the bank and put in its place in one step, only while no program has it open.
            const QString temp = args.at(0) + QStringLiteral(".building");
            for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(temp + suffix);
            try {
                bank::writeSynthBank(temp, key, options);
                bank::BankFiles::replaceBank(temp, args.at(0));
            } catch (...) {
                QFile::remove(temp);
                throw;
            }
            return 0;
        }
        if (command == QLatin1String("check") && args.size() == 1) {
            // Read-only: a check writes no file of the bank, and reads no journal that was not written for it.
            bank::Database db;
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
            return problems.isEmpty() ? 0 : 1;
        }
    } catch (const banktool::SourceError &e) {
        say(e.describe());
        return 1;
    } catch (const bank::DbError &e) {
        say(QStringLiteral("error %1: %2").arg(e.code()).arg(e.message()));
        return 1;
    } catch (const bank::FileError &e) {
        say(QStringLiteral("%1: %2").arg(e.path(), e.message()));
        return 1;
    } catch (const std::exception &e) {
        say(QString::fromLocal8Bit(e.what()));
        return 1;
    }
    return usage();
}
