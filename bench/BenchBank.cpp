/*
 * Gives the benchmarks a bank size, one shared synthetic master bank per set of options, and
 * throwaway program folders. benchQuestions reads the size from the environment, and benchOptions
 * turns it into synthesis options. masterBank builds the bank file only when no file of that name
 * exists, then reuses it. BenchFolder writes a settings file holding kKey and can copy a master
 * bank into its temporary directory, so each benchmark works on its own copy.
 */
#include "BenchBank.h"

#include "bank/domain/Schema.h"
#include "bank/files/BankSettings.h"

#include <QDir>
#include <QFile>

namespace benchbank {

int benchQuestions()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("EXAMDESK_BENCH_QUESTIONS", &ok);
    // An unset, non-numeric, zero or negative value falls back to 50000; for example "200000"
    // gives 200000, and "0" gives 50000.
    return ok && n > 0 ? n : 50000;
}

bank::SynthOptions benchOptions()
{
    return bank::SynthOptions::ofSize(benchQuestions());
}

QString masterBank(const bank::SynthOptions &options)
{
    QString dir = qEnvironmentVariable("EXAMDESK_BENCH_DIR");
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/examdesk-bench");
    QDir().mkpath(dir);
    // The name carries the format and every option, so changing any of them leads to a new file
    // instead of an older bank.
    const QString file = dir + QStringLiteral("/synth%1-%2-%3-%4-%5.db")
                                   .arg(bank::kSynthFormat)
                                   .arg(options.questions)
                                   .arg(options.leafChapters)
                                   .arg(options.papers)
                                   .arg(options.seed);
    if (!QFile::exists(file))
        bank::writeSynthBank(file, kKey, options);
    return file;
}

BenchFolder::BenchFolder(const QString &bankToCopy)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("data"));
    QFile ini(appPath() + QLatin1String(bank::kSettingsFile));
    // The bank cannot be opened without this key, so a failed write stops the run.
    if (!ini.open(QIODevice::WriteOnly) || ini.write("[General]\npassword=" + kKey + "\n") < 0)
        qFatal("cannot write the bench folder's key setting");
    ini.close();
    if (!bankToCopy.isEmpty() && !QFile::copy(bankToCopy, bankFile()))
        qFatal("cannot copy the synthetic bank");
}

QString BenchFolder::bankFile() const
{
    return appPath() + QLatin1String(bank::kBankFile);
}

} // namespace benchbank
