#pragma once

#include <QDate>
#include <QDateTime>

namespace bank {

// The one source of today's date and the time of day. Tests set it to cross midnight or to fix the day.
class Clock
{
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    // Dates are stored as ISO 8601 text, so files made by other tools compare and sort the same way.
    static QString todayText() { return today().toString(Qt::ISODate); }

    static void setFixed(const QDateTime &when); // an invalid value returns to the system clock
    static void advance(qint64 seconds);         // only while fixed
    static bool isFixed();
};

} // namespace bank
