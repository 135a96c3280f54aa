#include "app/BankNotices.h"

#include "bank/domain/ProgramValues.h"
#include "bank/domain/Schema.h"
#include "bank/domain/TDM1.h"
#include "bank/files/BackgroundBackup.h"
#include "bank/files/Backup.h"
#include "bank/files/BankSettings.h"
#include "platform/shell/WaitCursor.h"
#include "ui/TFrmDlg.h"

#include <QFileInfo>

namespace app {

QString ForeignJournalText(const QString &setAsidePath)
{
    return QStringLiteral("题库旁有一份不属于本题库的临时记录文件，已改名保存为“%1”，题库本身未受影响。")
        .arg(QFileInfo(setAsidePath).fileName());
}

QString DamagedBankText(const QString &newestGoodBackup)
{
    QString text = QStringLiteral("检查发现题库文件已损坏，此后的做题记录将不再保存。请退出程序，用备份恢复题库。");
    if (!newestGoodBackup.isEmpty()) {
        // Putting a copy in the bank's place is safe by hand: a journal the damaged bank left is set aside at the
        // next start, never replayed onto the copy.
        const QString bankName = QFileInfo(QLatin1String(bank::kBankFile)).fileName();
        text += QStringLiteral("\n最近的备份：%1（在 data/backup 文件夹中）\n恢复方法：退出程序，把这个备份复制到 data "
                               "文件夹并改名为 %2，替换损坏的文件。")
                    .arg(QFileInfo(newestGoodBackup).fileName(), bankName);
    }
    return text;
}

void ShowBankNotices(bank::TDM1 &dm, QObject *context)
{
    if (!dm.ForeignJournal.isEmpty())
        ui::ShowDlg(QStringLiteral("提示"), ForeignJournalText(dm.ForeignJournal), 1, 0);
    QObject::connect(&dm, &bank::TDM1::DamageFound, context, [] {
        QString backup;
        {
            // Each copy tried is read whole; writes have stopped already, and the box follows.
            const shell::WaitCursor wait;
            backup = bank::newestGoodBackup(bank::pv().DataPath);
        }
        ui::ShowDlg(QStringLiteral("错误"), DamagedBankText(backup), 1, 2);
    });
    if (dm.QuickCheckDue())
        dm.StartQuickCheck();
}

bank::BackgroundBackup *StartDailyBackup(bank::TDM1 &dm, QObject *owner, int delayMs)
{
    bank::BackgroundBackup *runner = bank::scheduleDailyBackup(owner, bank::pv().DataPath, delayMs);
    QObject::connect(runner, &bank::BackgroundBackup::finished, &dm, [&dm](const bank::BackupResult &r) {
        if (r.bankDamaged)
            dm.ReportDamage(
                QStringLiteral("the day's copy failed its check, so the bank it was copied from is damaged"));
    });
    return runner;
}

} // namespace app
