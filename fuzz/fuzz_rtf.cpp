// Feeds arbitrary bytes to the reader and the writer; the checks themselves live in RtfRoundTrip.cpp, which the
// corpus replay test under ctest shares.
#include "RtfRoundTrip.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdio>

// Qt's warnings about broken pictures would bury libFuzzer's own report.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString problem =
        rtffuzz::roundTripProblem(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", problem.toUtf8().constData());
        __builtin_trap();
    }
    return 0;
}
