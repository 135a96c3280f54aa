#pragma once

class QWidget;

namespace app {

// For measuring the program's start: when the environment variable EXAMDESK_REPORT_READY holds the moment the
// program was launched (nanoseconds since the epoch, as `date +%s%N` prints it), the program prints
// "ready_ms=<time from launch to the menu shown and idle> peak_rss_kb=<peak resident memory>" on standard output
// once the menu is on the screen and the event loop has nothing left to do, and ends. Without it, nothing happens.
void ReportReadyIfAsked(QWidget *menu);

} // namespace app
