// Feeds arbitrary bytes to the upgrade importer as an upgrade file; the checks live in UpgradeProbe.cpp, which the
// corpus replay test under ctest shares.
#include "UpgradeProbe.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdio>

// The importer logs every refused file; the log would bury libFuzzer's own report (EXAMDESK_FUZZ_LOG=1 keeps it,
// to see why an input was refused).
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (qEnvironmentVariableIsEmpty("EXAMDESK_FUZZ_LOG"))
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString problem =
        upgradefuzz::upgradeProblem(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", problem.toUtf8().constData());
        __builtin_trap();
    }
    return 0;
}
