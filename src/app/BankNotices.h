#pragma once

#include <QString>

class QObject;

namespace bank {
class BackgroundBackup;
class TDM1;
} // namespace bank

namespace app {

// What the start-up tells the candidate about the bank's files, in the program's words.
QString ForeignJournalText(const QString &setAsidePath);
// newestGoodBackup: the newest backup that passes its check, named in the text; empty when there is none.
QString DamagedBankText(const QString &newestGoodBackup = QString());

// Run once the menu shows: says in one line where a journal of another file was put aside, and starts the bank's
// quick check in the background when it is due (after a run that did not end cleanly, or when the last sound check
// is more than a week old). Damage found by any check is reported once, in a box captioned "错误" naming the newest
// good backup (the data module then refuses to record anything more). context: the window the reports belong to.
void ShowBankNotices(bank::TDM1 &dm, QObject *context);

// The day's copy of the bank (bank::scheduleDailyBackup), owned by `owner`. A copy that fails its integrity check
// holds the bank's own damage: the data module is told, as by a failed quick check. Other failures stay in the log.
bank::BackgroundBackup *StartDailyBackup(bank::TDM1 &dm, QObject *owner, int delayMs = 1000);

} // namespace app
