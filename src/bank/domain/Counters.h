#pragma once

#include <QVariant>

namespace bank {

// The study counters (answers of the day, of a chapter, of a knowledge point, of a question) are 64-bit whole
// numbers, and the engine's arithmetic is the truth about them: every update adds in SQL, and a value that is not
// a clean integer (text such as '12abc', a fraction, null) counts as the engine's CAST(x AS INTEGER) reads it.
// This reads a value fetched from the bank by the same rule: the longest integer prefix of a text after leading
// blanks ("12abc" is 12, "abc" is 0), a fraction truncated towards zero, null as 0, and values past the 64-bit
// range held at its ends.
qint64 CounterValue(const QVariant &value);

// SQL for one counter column read by that rule, for use inside an update: "CAST(ifnull(D1,0) AS INTEGER)".
QString counterSql(const QString &column);

} // namespace bank
