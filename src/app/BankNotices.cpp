#include "app/BankNotices.h"

#include "bank/TDM1.h"
#include "ui/TFrmDlg.h"

#include <QFileInfo>

namespace app {

QString ForeignJournalText(const QString &setAsidePath)
{
    return QStringLiteral("题库旁有一份不属于本题库的临时记录文件，已改名保存为“%1”，题库本身未受影响。")
        .arg(QFileInfo(setAsidePath).fileName());
}

QString DamagedBankText()
{
    return QStringLiteral("检查发现题库文件已损坏，此后的做题记录将不再保存。请退出程序，用备份恢复题库。");
}

void ShowBankNotices(bank::TDM1 &dm, QObject *context)
{
    if (!dm.ForeignJournal.isEmpty())
        ui::ShowDlg(QStringLiteral("提示"), ForeignJournalText(dm.ForeignJournal), 1, 0);
    if (!dm.JournalReplayed)
        return;
    QObject::connect(&dm, &bank::TDM1::QuickCheckDone, context, [](bool sound) {
        if (!sound)
            ui::ShowDlg(QStringLiteral("错误"), DamagedBankText(), 1, 2);
    });
    dm.StartQuickCheck();
}

} // namespace app
