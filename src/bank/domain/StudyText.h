#pragma once

#include <QString>

#include <stdexcept>

namespace bank {

// A text that should hold a whole number and does not; the message is the program's own.
class ConversionError : public std::runtime_error
{
public:
    explicit ConversionError(const QString &text);
    QString text() const { return m_text; }

private:
    QString m_text;
};

// The correct-answer percentage of `done` answers of which `wrong` were wrong, with two decimals
// ("66.67"), or "0" when nothing was done.
QString AccuracyText(qint64 done, qint64 wrong);

// Reads "h:mm:ss" as the clocks show it or "hh:mm:ss" as the study log stores it; "" is 0.
// Throws ConversionError where a part is not a number.
qint64 TimeTextToSeconds(const QString &text);

// The study log's form: every part with at least two digits ("01:02:05", "100:00:00").
QString LogTimeText(qint64 seconds);
// The clocks' form: hours without a leading zero ("1:02:05", "0:00:00").
QString ClockTimeText(qint64 seconds);

} // namespace bank
