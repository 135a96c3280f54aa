#pragma once

#include <QList>
#include <QString>

namespace bank {
class TDM1;
}

namespace tools {

// The practice timer's interval for an answer time in minutes: the gauge runs 100 steps, so one step takes
// minutes x 600 ms.
int AnswerTickOf(double minutes);

// Answer times are set from 0.1 to 30 minutes with one decimal.
inline constexpr double kMinAnswerMinutes = 0.1;
inline constexpr double kMaxAnswerMinutes = 30.0;
double ClampAnswerMinutes(double minutes);

// One question type of the subject in use, as the answer-time rows show it.
struct AnswerTimeRow
{
    int code = 0;     // A1
    QString name;     // B1, trimmed
    double minutes{}; // time
};

// The rows of the type table of SubjectNo (0 read as 1), through the data module's type-table dataset.
QList<AnswerTimeRow> LoadAnswerTimeRows(bank::TDM1 &dm);

// Stores each row's minutes in the `time` column of its type and, once all are written, sets AnswerTicks and
// AnswerTypeCodes: entry i for row i. The arrays take the number of rows; entries beyond the old length start
// at 0 and a row whose type has gone from the table leaves its entry as it was. All rows are written in one
// transaction: a failure writes none, leaves the arrays alone and throws.
void SaveAnswerTimes(bank::TDM1 &dm, const QList<AnswerTimeRow> &rows);

} // namespace tools
