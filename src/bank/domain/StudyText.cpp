/*
 * Converts study figures to and from the texts the windows and study log show: accuracy
 * percentages and h:mm:ss times, throwing ConversionError for a time part that is no integer.
 */
#include "bank/domain/StudyText.h"

namespace bank {

ConversionError::ConversionError(const QString &text)
    : std::runtime_error(QStringLiteral("“%1”不是有效的整数").arg(text).toStdString()), m_text(text)
{
}

namespace {

qint64 toInteger(const QString &part)
{
    bool ok = false;
    // Blanks around a part are ignored; an empty part fails toLongLong and throws.
    const qint64 value = part.trimmed().toLongLong(&ok);
    if (!ok)
        throw ConversionError(part);
    return value;
}

QString twoDigits(qint64 value)
{
    // Only values under 10 get a leading zero; 100 stays "100".
    return value < 10 ? QStringLiteral("0") + QString::number(value) : QString::number(value);
}

} // namespace

QString AccuracyText(qint64 done, qint64 wrong)
{
    if (done <= 0)
        return QStringLiteral("0");
    // e.g. done 3, wrong 1 gives "66.67"; the width 2 is a minimum, so a full score prints
    // "100.00".
    return QString::asprintf("%2.2f", double(done - wrong) / double(done) * 100.0);
}

qint64 TimeTextToSeconds(const QString &text)
{
    qint64 total = 0;
    int parts = 0;
    QString rest = text;
    // e.g. "1:02:05" adds 3600, then 120, leaving "05"; a text without a colon leaves parts at 0
    // and gives 0.
    while (rest.contains(QLatin1Char(':'))) {
        const qsizetype colon = rest.indexOf(QLatin1Char(':'));
        const QString part = rest.left(colon);
        rest = rest.mid(colon + 1);
        if (parts == 0) {
            total += toInteger(part) * 3600;
        } else if (parts == 1) {
            total += toInteger(part) * 60;
        } else {
            rest.clear(); // a third colon ends the reading; its seconds are not counted
        }
        ++parts;
    }
    // Seconds count only after exactly two colons, from at most the first two characters left;
    // "1:02:059" still adds 5.
    if (parts == 2)
        total += toInteger(rest.left(2));
    return total;
}

QString LogTimeText(qint64 seconds)
{
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds - hours * 3600) / 60;
    const qint64 secs = seconds - hours * 3600 - minutes * 60;
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(secs);
}

QString ClockTimeText(qint64 seconds)
{
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds % 3600) / 60;
    return QString::number(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds % 60);
}

} // namespace bank
