/*
 * Reads and writes the current subject's answer time for each question type. Loading and saving
 * both position the type-table dataset through typeTable first; saving clamps each time, stores
 * it, then derives the practice timer's tick from that same clamped value.
 */
#include "tools/AnswerTimes.h"

#include "bank/domain/ProgramValues.h"
#include "bank/domain/TDM1.h"

#include <cmath>

namespace tools {

using bank::pv;

int AnswerTickOf(double minutes)
{
    // Times are kept with one decimal; the small allowance stops 0.3 x 600 from truncating to 179.
    return int(std::trunc(minutes * 600.0 + 1e-6));
}

double ClampAnswerMinutes(double minutes)
{
    // NaN would pass std::clamp unchanged, so NaN and infinity fall to the minimum.
    if (!std::isfinite(minutes))
        return kMinAnswerMinutes;
    // Rounds to one decimal before clamping: 2.46 becomes 2.5, and 45 becomes 30.
    return std::clamp(std::round(minutes * 10.0) / 10.0, kMinAnswerMinutes, kMaxAnswerMinutes);
}

namespace {

bank::Dataset &typeTable(bank::TDM1 &dm)
{
    // Writes the default back into the program values, so later readers see subject 1 as well.
    if (pv().SubjectNo == 0)
        pv().SubjectNo = 1;
    dm.SelectTypeTable(pv().subject());
    bank::Dataset &tx = dm.Cn1Table_tx;
    tx.open();
    tx.first();
    return tx;
}

} // namespace

QList<AnswerTimeRow> LoadAnswerTimeRows(bank::TDM1 &dm)
{
    bank::Dataset &tx = typeTable(dm);
    QList<AnswerTimeRow> rows;
    for (; !tx.eof(); tx.next())
        rows.append({tx.intValue(QStringLiteral("A1")), tx.text(QStringLiteral("B1")).trimmed(),
                     tx.value(QStringLiteral("time")).toDouble()});
    return rows;
}

void SaveAnswerTimes(bank::TDM1 &dm, const QList<AnswerTimeRow> &rows)
{
    bank::Dataset &tx = typeTable(dm);
    QList<int> ticks = pv().AnswerTicks;
    QList<int> codes = pv().AnswerTypeCodes;
    ticks.resize(rows.size());
    codes.resize(rows.size());
    bank::Transaction transaction(dm.ADOCn1);
    for (int i = 0; i < rows.size(); ++i) {
        if (!tx.locate(QStringLiteral("A1"), rows[i].code))
            continue;
        const double minutes = ClampAnswerMinutes(rows[i].minutes);
        tx.edit();
        tx.setValue(QStringLiteral("time"), minutes);
        tx.post();
        // The tick comes from the clamped, stored minutes, so the timer and the table agree.
        ticks[i] = AnswerTickOf(minutes);
        codes[i] = rows[i].code;
    }
    transaction.commit();
    // The program values change only after the commit succeeds, so a throw before it leaves them
    // as they were.
    pv().AnswerTicks = ticks;
    pv().AnswerTypeCodes = codes;
}

} // namespace tools
