#pragma once

#include "bank/tool/BankSource.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace bank {
class Database;
}

namespace banktool {

// Writes a new database file at `out`: the fixed tables, then `fill` in one transaction. The file is made beside
// `out` and moved into place only when complete, so a failed write never leaves half a bank where a bank is
// expected; an existing file is replaced only with `replace`. A bank is put in place only while no program has it
// open, with its old journal set aside; an upgrade file simply takes the place of an older one. Every bank and
// upgrade file is written this way.
enum class Target
{
    Bank,
    UpgradeFile
};
void writeAtomically(const QString &out, const QByteArray &key, bool replace, Target target,
                     const std::function<void(bank::Database &)> &fill);

// Drops every fixed table an upgrade file does not carry (it keeps tab_sj, tab_kmmc, tab_exer, tab_answ, tab_rule,
// tab_fgmc and tab_title), from a database that has the fixed tables.
void keepUpgradeTables(bank::Database &db);

// Writes a source into a new encrypted bank with every fixed table filled and the counters computed.
// The file is made beside `out` and moved into place only when complete; an existing bank is replaced only
// with `replace`.
void buildBank(const BankSource &source, const QString &out, const QByteArray &key, const QDate &buildDay,
               bool replace = false);

// Writes the upgrade file of a source: an unencrypted database with tab_sj (its identity in the first row) and
// the rows of tab_kmmc, tab_exer, tab_answ, tab_rule, tab_fgmc and tab_title to add to a bank. Subject rows are
// left out, since the bank has them already. With the source of the bank it is made for (`base`), rows the base
// has must be the same as there and keep its display order, new chapter and outline rows are ordered after all of
// the base's, and a question or stem id of the base is refused (std::runtime_error naming every problem).
void buildUpgrade(const BankSource &source, const QString &out, const QString &upgradeId, bool replace = false,
                  const BankSource *base = nullptr);

// The engine's integrity check, the fixed tables with their columns, and the rows every bank must have.
// Returns the problems found; empty when the bank is sound.
QStringList checkBank(bank::Database &db);

} // namespace banktool
