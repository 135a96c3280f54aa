#pragma once

#include "bank/engine/Clock.h"

#include <QDateTime>

#include <algorithm>

namespace study {

// A run's clock: the time it has been running, taken from the program's clock so that tests can move it. It can
// be paused and resumed (an exam's pause does not count); whole seconds are read, but the parts of a second
// between pauses are kept, so pausing often loses no time.
class Stopwatch
{
public:
    // Starts over from `fromSeconds` (0, or where an interrupted run stood) and runs.
    void start(qint64 fromSeconds = 0)
    {
        m_banked = std::max<qint64>(0, fromSeconds) * 1000;
        m_since = bank::Clock::now();
        m_running = true;
    }
    // Holds the time where it stands; elapsedSeconds keeps answering it.
    void pause()
    {
        if (!m_running)
            return;
        m_banked += runningMs();
        m_running = false;
    }
    void stop() { pause(); }
    // Runs on from where pause left it.
    void resume()
    {
        if (m_running)
            return;
        m_since = bank::Clock::now();
        m_running = true;
    }
    bool isRunning() const { return m_running; }
    qint64 elapsedSeconds() const { return (m_banked + (m_running ? runningMs() : 0)) / 1000; }

private:
    // A clock set back (by the system or a test) counts as no time rather than negative time.
    qint64 runningMs() const
    {
        return m_since.isValid() ? std::max<qint64>(0, m_since.msecsTo(bank::Clock::now())) : 0;
    }

    QDateTime m_since;
    qint64 m_banked = 0; // milliseconds run before the last resume
    bool m_running = false;
};

} // namespace study
