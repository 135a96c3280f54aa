/*
 * Converts values fetched from the bank into 64-bit counters by the engine's integer CAST rule,
 * and gives the SQL applying that rule inside an update, so C++ reads and SQL updates agree on
 * every value.
 */
#include "bank/domain/Counters.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <limits>

namespace bank {

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

bool isBlank(char c)
{
    // The engine's own idea of white space: space, tab, line feed, vertical tab, form feed, carriage return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

qint64 integerPrefix(const QByteArray &text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text.at(i)))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == '-' || text.at(i) == '+'))
        negative = text.at(i++) == '-';
    // Accumulated as a negative number, whose range reaches one further than the positive one.
    qint64 value = 0;
    bool overflow = false;
    for (; i < text.size() && text.at(i) >= '0' && text.at(i) <= '9'; ++i) {
        const int digit = text.at(i) - '0';
        // Checks that value * 10 - digit stays at or above kMin before computing it; e.g. value
        // -922337203685477580 with digit 8 still fits and gives kMin, with digit 9 it overflows.
        if (value < (kMin + digit) / 10) {
            overflow = true;
            break;
        }
        value = value * 10 - digit;
    }
    if (overflow)
        return negative ? kMin : kMax;
    if (negative)
        return value;
    // A positive text of exactly kMin's magnitude, "9223372036854775808", cannot be negated and is
    // held at kMax.
    return value == kMin ? kMax : -value;
}

} // namespace

qint64 CounterValue(const QVariant &value)
{
    // Null or invalid counts as 0, as ifnull(x,0) does in counterSql.
    if (value.isNull() || !value.isValid())
        return 0;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return value.toLongLong();
    case QMetaType::ULongLong: {
        const qulonglong v = value.toULongLong();
        // Unsigned values above the signed range are held at kMax instead of wrapping negative.
        return v > qulonglong(kMax) ? kMax : qint64(v);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (std::isnan(d))
            return 0;
        if (d <= double(kMin))
            return kMin;
        if (d >= double(kMax))
            return kMax;
        return qint64(d); // truncates towards zero
    }
    case QMetaType::QByteArray:
        return integerPrefix(value.toByteArray());
    default:
        // Every other type, text included, is read through its UTF-8 bytes; e.g. " 12abc" gives
        // 12.
        return integerPrefix(value.toString().toUtf8());
    }
}

QString counterSql(const QString &column)
{
    return QStringLiteral("CAST(ifnull(%1,0) AS INTEGER)").arg(column);
}

} // namespace bank
