#pragma once

#include <QString>

namespace bank {
class Database;
class TDM1;
} // namespace bank

namespace tools {

// What the upgrade window shows after an attempt: a box with one button, caption and text as given, the icon
// 0 information, 1 warning, 2 error. `applied` is true only when the bank took the file's rows.
struct UpgradeNotice
{
    QString caption;
    QString text;
    int icon = 0;
    bool applied = false;
};

// Adds the content of an upgrade file to the bank, all or nothing, checking in this order: an empty path (after
// trimming blanks), a file that cannot be read as an upgrade file (UpgradeFile), a file of another product (its
// cpbs is in no row of the bank's tab_sj), a file applied before (its sjbs is), then a copy of a backup
// (BackupKind::Upgrade) and the copy itself in one transaction.
//
// The copy takes columns by name. Chapter, outline, point and stem rows the bank already has with the same content
// are left as they are; the same key with other content fails the whole upgrade, and so does a question id the
// bank has. New questions come ready to practise: state f1 0, the candidate's columns (e1..e4, e2_1, a14, csbs,
// ecount) empty; new chapter, outline and point rows start with zero counters, and the new questions are counted
// into C3 of their chapters and every shorter prefix, q of their points and of the points' outline groups and
// headings (once per question). The bank's tab_sj gains the file's identity. Afterwards the data module's open
// datasets read their rows again.
UpgradeNotice ApplyUpgrade(bank::TDM1 &dm, const QString &path);

class UpgradeFile;

// The copy step of ApplyUpgrade alone, in a transaction of its own (a savepoint inside the caller's): the rows of
// an open, checked upgrade file into the bank, and the counters. Throws on a clash; nothing is kept then.
void CopyUpgradeRows(bank::Database &db, const UpgradeFile &file);

} // namespace tools
