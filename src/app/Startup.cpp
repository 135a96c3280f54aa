#include "app/Startup.h"

#include "bank/domain/Counters.h"
#include "bank/domain/ProgramValues.h"
#include "bank/domain/Schema.h"
#include "bank/domain/StudyText.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Clock.h"
#include "bank/files/Backup.h"
#include "bank/files/BankSettings.h"
#include "platform/files/PrivateFiles.h"
#include "tools/AnswerTimes.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace app {

using bank::pv;

bank::ScreenMode ScreenModeFor(const QSize &available)
{
    // The large layouts need room for the largest window, the exam's 1000 x 700, beside the desktop's panels.
    return available.width() < 1000 || available.height() < 700 ? bank::ScreenMode::Compact : bank::ScreenMode::Large;
}

int AnswerTickOf(double minutes)
{
    // The settings window stores the times by the same rule.
    return tools::AnswerTickOf(minutes);
}

void LoadAnswerTimes(bank::TDM1 &dm)
{
    if (pv().SubjectNo == 0)
        pv().SubjectNo = 1;
    bank::Dataset &q = dm.Cn1Query1;
    q.close();
    q.setQuery(QStringLiteral("select * from tab_tx%1").arg(pv().subject()));
    q.open();
    if (q.isEmpty())
        return;
    QList<int> ticks, codes;
    for (q.first(); !q.eof(); q.next()) {
        ticks << AnswerTickOf(q.value(QStringLiteral("time")).toDouble());
        codes << q.intValue(QStringLiteral("A1"));
    }
    pv().AnswerTicks = ticks;
    pv().AnswerTypeCodes = codes;
}

namespace {

// The settings row, read as the first row of the plan table.
bank::Dataset &planRow(bank::TDM1 &dm)
{
    bank::Dataset &plan = dm.Cn1Table_plan;
    if (!plan.active())
        plan.open();
    plan.first();
    return plan;
}

// Today's answers and study minutes; a day without a log row has neither.
struct TodayLog
{
    qint64 answers = 0;
    qint64 minutes = 0;
};

TodayLog todayLog(bank::TDM1 &dm)
{
    TodayLog today;
    bank::Dataset &rz = dm.Cn1Table_rz;
    if (!rz.active())
        rz.open();
    if (rz.locate(QStringLiteral("A1"), bank::Clock::todayText())) {
        today.answers = bank::CounterValue(rz.value(QStringLiteral("A2")));
        today.minutes = bank::TimeTextToSeconds(rz.text(QStringLiteral("D1"))) / 60;
    }
    return today;
}

} // namespace

PlanCheck CheckDailyPlan(bank::TDM1 &dm)
{
    bank::Dataset &plan = planRow(dm);
    const int mark = plan.intValue(QStringLiteral("PlanMark"));
    const int amount = plan.intValue(QStringLiteral("PlanAmount"));
    const int minutesPlanned = plan.intValue(QStringLiteral("PlanTime"));
    const TodayLog today = todayLog(dm);

    PlanCheck check;
    if (mark == 0) {
        check.measured = today.answers;
        check.planned = amount;
    } else if (mark == 1) {
        check.measured = today.minutes;
        check.planned = minutesPlanned;
    } else {
        return check;
    }
    check.verdict = check.measured < check.planned    ? PlanVerdict::Below
                    : check.measured == check.planned ? PlanVerdict::Met
                                                      : PlanVerdict::Exceeded;
    return check;
}

namespace {

QString todayText(const QDate &today)
{
    return QStringLiteral("今天是 ") + today.toString(QStringLiteral("yyyy年M月d日"));
}

} // namespace

QString DayStatusText(bank::TDM1 &dm)
{
    const QDate today = bank::Clock::today();
    QStringList parts{todayText(today)};
    const QDate exam = QDate::fromString(planRow(dm).text(QStringLiteral("ExamDate")).left(10), Qt::ISODate);
    if (exam.isValid()) {
        const qint64 days = today.daysTo(exam);
        parts << (days > 0    ? QStringLiteral("距离考试还有 %1 天").arg(days)
                  : days == 0 ? QStringLiteral("今天就是考试日，祝您顺利！")
                              : QStringLiteral("考试日已过"));
    }
    parts << QStringLiteral("今日已做 %1 道题").arg(todayLog(dm).answers);
    return parts.join(QStringLiteral("　·　"));
}

QString DayStatusLine::text(bank::TDM1 &dm)
{
    try {
        QString line = DayStatusText(dm);
        m_failing = false;
        return line;
    } catch (const std::exception &e) {
        if (!m_failing)
            qWarning("The line under the menu cannot read the plan or today's log: %s", e.what());
    } catch (...) {
        if (!m_failing)
            qWarning("The line under the menu cannot read the plan or today's log");
    }
    m_failing = true;
    return todayText(bank::Clock::today());
}

QString BackupHint(const bank::TDM1 &dm)
{
    using Cause = bank::TDM1::ConnectFailure;
    const Cause cause = dm.ConnectCause;
    // A busy, read-only or full bank is not helped by a copy; a damaged or missing one is.
    if (cause != Cause::Damaged && cause != Cause::WrongKey && cause != Cause::EmptyFile &&
        cause != Cause::MissingFile && cause != Cause::FolderInPlace)
        return QString();
    const QString backup = bank::newestGoodBackup(pv().DataPath);
    return backup.isEmpty() ? QString() : QString(QStringLiteral("\n最近的备份：") + QFileInfo(backup).fileName());
}

QStringList MakeFilesPrivate(const QString &appPath)
{
    QStringList files{appPath + QLatin1String(bank::kSettingsFile)};
    const QFileInfoList backups =
        QDir(bank::backupFolder(bank::bankPath(appPath))).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &backup : backups)
        files << backup.absoluteFilePath();
    const QDir folder(appPath);
    QStringList tightened, failed;
    for (const QString &file : files)
        if (files::openToOthers(file))
            (files::makePrivate(file) ? tightened : failed) << folder.relativeFilePath(file);
    if (!tightened.isEmpty())
        qInfo("Start-up: made readable by this user alone (mode 0600): %s",
              qUtf8Printable(tightened.join(QStringLiteral(", "))));
    if (!failed.isEmpty())
        qWarning("Start-up: others can still read (the mode cannot be changed): %s",
                 qUtf8Printable(failed.join(QStringLiteral(", "))));
    return tightened;
}

} // namespace app
