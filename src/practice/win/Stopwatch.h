#pragma once

#include "bank/Clock.h"

#include <QDateTime>

namespace practice {

// The run's clock: time since the run started, taken from the program's clock so that tests can move it.
class Stopwatch
{
public:
    void start()
    {
        m_start = bank::Clock::now();
        m_stopped = -1;
    }
    void stop() { m_stopped = elapsedSeconds(); }
    qint64 elapsedSeconds() const
    {
        if (m_stopped >= 0)
            return m_stopped;
        return m_start.isValid() ? std::max<qint64>(0, m_start.secsTo(bank::Clock::now())) : 0;
    }

private:
    QDateTime m_start;
    qint64 m_stopped = -1;
};

} // namespace practice
