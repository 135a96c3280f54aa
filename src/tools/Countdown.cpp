/*
 * Turns the examination date text into days left, then into the plan window's caption, number and
 * colour.
 */
#include "tools/Countdown.h"

namespace tools {

std::optional<qint64> DaysUntil(const QDate &today, const QString &examDate)
{
    // Only the first 10 characters after trimming are parsed: "2027-06-01 08:00" reads as
    // 2027-06-01.
    const QDate exam = QDate::fromString(examDate.trimmed().left(10), Qt::ISODate);
    if (!exam.isValid() || !today.isValid())
        return std::nullopt;
    return today.daysTo(exam);
}

CountdownView Countdown(std::optional<qint64> days)
{
    CountdownView view;
    if (!days) {
        view.caption = QStringLiteral("请设定考试日");
        return view;
    }
    // The number is filled in even when it is hidden. 1000 or more shows "999".
    view.number = *days < 1000 ? QString::number(*days) : QStringLiteral("999");
    if (*days < 0) {
        view.caption = QStringLiteral("考试已结束！");
    } else if (*days == 0) {
        view.caption = QStringLiteral("祝考试成功！");
    } else {
        view.caption = QStringLiteral("距离考试还有");
        view.numberVisible = true;
        // Seven days left is red, eight is green. A past or present day keeps the default red and
        // hides the number.
        view.colour = *days > 7 ? kCountdownGreen : kCountdownRed;
    }
    return view;
}

} // namespace tools
