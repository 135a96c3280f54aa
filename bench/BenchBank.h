#pragma once

#include "bank/tool/SynthBank.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace benchbank {

// The key of every bank the benchmarks make.
inline const QByteArray kKey = QByteArrayLiteral("bench-key");

// The number of questions of the banks the benchmarks run on: $EXAMDESK_BENCH_QUESTIONS, 50,000 unless set (the
// scale table runs every benchmark on several sizes).
int benchQuestions();
// The options of a bank of that size, chapters, points and papers in proportion.
bank::SynthOptions benchOptions();

// A synthetic bank made once under $EXAMDESK_BENCH_DIR (or the temporary folder), named by its options, and never
// written to afterwards: benchmarks work on copies of it.
QString masterBank(const bank::SynthOptions &options = benchOptions());

// A program folder for one benchmark: the key setting, and a fresh copy of a master bank when one is given (else
// no bank: the benchmark makes its own). Removed afterwards, so what one benchmark records never changes the
// figures of the next.
class BenchFolder
{
public:
    explicit BenchFolder(const QString &bankToCopy = QString());
    QString appPath() const { return m_dir.path() + QLatin1Char('/'); }
    QString bankFile() const;

private:
    QTemporaryDir m_dir;
};

} // namespace benchbank
