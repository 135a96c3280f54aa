// Reads one RTF file through the fuzz target's round trip (read, write, read again) and prints the process's peak
// resident memory in kilobytes, for the test that bounds what one document may take.
#include "RtfRoundTrip.h"

#include <QFile>

#include <sys/resource.h>

#include <cstdio>

int main(int argc, char **argv)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    if (argc != 2)
        return 2;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const QString problem = rtffuzz::roundTripProblem(file.readAll());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld\n", usage.ru_maxrss);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", problem.toUtf8().constData());
        return 1;
    }
    return 0;
}
