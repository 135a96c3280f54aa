/*
 * Reads and stores the two exam settings kept in the first row of tab_plan, and checks a typed
 * threshold against the paper total; saving parses both fields before any row is touched.
 */
#include "exam/ExamSettings.h"

#include "bank/domain/TDM1.h"
#include "bank/engine/Dataset.h"

namespace exam {

ExamSettings ReadExamSettings(bank::TDM1 &dm)
{
    ExamSettings settings;
    bank::Statement first(dm.ADOCn1, QStringLiteral("SELECT LeastMark, ExamTime FROM tab_plan ORDER BY rowid LIMIT 1"));
    if (first.step()) {
        settings.leastMark = first.value(0).toInt();
        settings.examSeconds = first.value(1).toInt();
    }
    return settings;
}

ThresholdCheck CheckThreshold(const QString &text, int paperTotal)
{
    ThresholdCheck check;
    bool ok = false;
    // The text is trimmed only for parsing; a valid value keeps its original text. Anything that
    // is not a number, including empty, becomes "0".
    const int value = text.trimmed().toInt(&ok);
    if (!ok) {
        check.text = QStringLiteral("0");
        return check;
    }
    // With a total of 100, "150" becomes "100" and is marked clamped; "100" itself passes
    // unchanged.
    if (value > paperTotal) {
        check.text = QString::number(paperTotal);
        check.clamped = true;
        return check;
    }
    check.text = text;
    return check;
}

bool SaveExamSettings(bank::TDM1 &dm, const QString &threshold, const QString &minutes)
{
    bool thresholdOk = false;
    bool minutesOk = false;
    const int least = threshold.trimmed().toInt(&thresholdOk);
    const int duration = minutes.trimmed().toInt(&minutesOk);
    if (!thresholdOk || !minutesOk)
        return false;
    bank::Dataset &plan = dm.Cn1Table_plan;
    try {
        if (!plan.active())
            plan.open();
        // A bank without a tab_plan row gets no new row; the save reports false.
        if (plan.isEmpty())
            return false;
        plan.first();
        plan.edit();
        plan.setValue(QStringLiteral("LeastMark"), least);
        // Stored in seconds: 90 minutes go in as 5400.
        plan.setValue(QStringLiteral("ExamTime"), SecondsStored(duration));
        plan.post();
        return true;
    } catch (const std::exception &e) {
        qWarning("exam settings: %s", e.what());
        // Only std::exception is caught here; the pending edit is dropped so the row keeps its old
        // values.
        plan.cancel();
        return false;
    }
}

} // namespace exam
