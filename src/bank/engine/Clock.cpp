/*
 * Holds one process-wide fixed time; while it is valid, now() returns it instead of the system
 * clock, and only then does advance move it.
 */
#include "bank/engine/Clock.h"

namespace bank {

namespace {
// Default-constructed, so invalid: the system clock is used until setFixed is given a valid time.
QDateTime g_fixed;
}

QDateTime Clock::now()
{
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

void Clock::setFixed(const QDateTime &when)
{
    g_fixed = when;
}

void Clock::advance(qint64 seconds)
{
    if (g_fixed.isValid())
        g_fixed = g_fixed.addSecs(seconds);
}

bool Clock::isFixed()
{
    return g_fixed.isValid();
}

} // namespace bank
