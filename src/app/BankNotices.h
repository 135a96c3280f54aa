#pragma once

#include <QString>

class QObject;

namespace bank {
class TDM1;
}

namespace app {

// What the start-up tells the candidate about the bank's files, in the program's words.
QString ForeignJournalText(const QString &setAsidePath);
QString DamagedBankText();

// Run once the menu shows: says in one line where a journal of another file was put aside, and after a run that
// did not end cleanly starts the bank's quick check in the background; damage found is reported in a box captioned
// "错误" (the data module then refuses to record anything more). context: the window the reports belong to.
void ShowBankNotices(bank::TDM1 &dm, QObject *context);

} // namespace app
