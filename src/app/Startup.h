#pragma once

#include "bank/domain/ProgramValues.h"

#include <QSize>
#include <QString>
#include <QStringList>

namespace bank {
class TDM1;
}

namespace app {

// The compact layouts of the secondary windows when the part of the screen free of panels is too small for the
// largest window of the large layouts (1000 x 700); the large ones otherwise.
bank::ScreenMode ScreenModeFor(const QSize &available);

// Fills AnswerTicks and AnswerTypeCodes from the answer times of the type table of SubjectNo (0 read as 1),
// through the data module's general query. A table without rows leaves both as they were.
void LoadAnswerTimes(bank::TDM1 &dm);

// The practice timer's interval for an answer time in minutes: the gauge runs 100 steps, so one step takes
// minutes x 600 ms.
int AnswerTickOf(double minutes);

// How the day went against the daily plan, for the quit command.
enum class PlanVerdict
{
    NoPlan,
    Below,
    Met,
    Exceeded
};
struct PlanCheck
{
    PlanVerdict verdict = PlanVerdict::NoPlan;
    qint64 measured = 0;
    qint64 planned = 0;
};
PlanCheck CheckDailyPlan(bank::TDM1 &dm);

// The line under the main menu: today's date, the days left to the examination and today's answers.
QString DayStatusText(bank::TDM1 &dm);

// The line under the main menu as the main window shows it after every command: it never fails. When the plan or
// today's log cannot be read it shows only the date, and the failure is logged once, not after every command,
// until the line can be read again.
class DayStatusLine
{
public:
    QString text(bank::TDM1 &dm);
    bool failing() const { return m_failing; }

private:
    bool m_failing = false;
};

// For the message when the bank cannot be opened: when it is damaged or lost, a line naming the newest backup that
// passes its check ("\n最近的备份：ZOLQEB730618-2026-12-13.db"); empty otherwise.
QString BackupHint(const bank::TDM1 &dm);

// The key setting and the backups are the candidate's alone (mode 0600): at start, those the group or others
// could read are tightened, and one log line names them (never anything they hold). Returns the files tightened,
// relative to the program folder.
QStringList MakeFilesPrivate(const QString &appPath);

} // namespace app
