#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace tools {

// The countdown's colours in the toolkit's numbers (blue x 65536 + green x 256 + red): green while more than a
// week is left, red in the last week.
inline constexpr quint32 kCountdownGreen = 2476900;
inline constexpr quint32 kCountdownRed = 255;

// Whole days from today to the examination day written as ISO text ("2027-06-01", a time after it is ignored);
// nothing when the text is not a date.
std::optional<qint64> DaysUntil(const QDate &today, const QString &examDate);

// What the plan window shows: the line before the number, the number (capped at 999) with "天" after it, and
// the number's colour.
struct CountdownView
{
    QString caption;
    bool numberVisible = false;
    QString number;
    quint32 colour = kCountdownRed;
};

// An unreadable date shows no number: the candidate is asked to set the day instead of seeing an error.
CountdownView Countdown(std::optional<qint64> days);

} // namespace tools
