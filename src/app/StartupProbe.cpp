#include "app/StartupProbe.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <sys/resource.h>

namespace app {

void ReportReadyIfAsked(QWidget *menu)
{
    bool ok = false;
    const qint64 launchedNs = qEnvironmentVariable("EXAMDESK_REPORT_READY").toLongLong(&ok);
    if (!ok || launchedNs <= 0)
        return;
    // A zero timer fires once every event queued by the showing (painting, the bank notices) has been handled.
    QTimer::singleShot(0, menu, [launchedNs] {
        const qint64 nowNs = QDateTime::currentMSecsSinceEpoch() * 1000000;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("ready_ms=%.1f peak_rss_kb=%ld\n", double(nowNs - launchedNs) / 1e6, usage.ru_maxrss);
        std::fflush(stdout);
        QCoreApplication::exit(0); // straight out of the event loop: closing the menu would ask about the plan
    });
}

} // namespace app
