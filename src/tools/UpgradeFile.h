#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace bank {
class Database;
}

namespace tools {

// An upgrade file chosen by the candidate, read as outside input. The chosen file is only ever read, once, to copy
// it into a private folder; the engine sees the copy alone, attached to the bank's connection under the name
// `upg` (its path bound, with an empty key: upgrade files carry no password). A file is accepted only when it is a
// plain database of the bank's layout: tab_sj with sjbs and cpbs, and tab_kmmc, tab_exer, tab_answ, tab_rule and
// tab_fgmc with exactly the bank's columns, each a real table; tab_title, when present, likewise. A file with any
// view or trigger is refused, so reading it runs nothing of the file's own. The copy is detached and removed when
// this object goes.
class UpgradeFile
{
public:
    explicit UpgradeFile(bank::Database &bank);
    ~UpgradeFile();
    UpgradeFile(const UpgradeFile &) = delete;
    UpgradeFile &operator=(const UpgradeFile &) = delete;

    // The schema name the copy is attached under.
    static QString schema() { return QStringLiteral("upg"); }

    // Copies, attaches and checks the file. False when it cannot be read as an upgrade file; `why` says why, for
    // the log. Must be called outside any transaction (the engine attaches only there).
    bool open(const QString &path, QString *why);
    bool isOpen() const { return m_attached; }
    // Whether the file brings shared stems (tab_title).
    bool hasStems() const { return m_hasStems; }

    // The identity in the first row of the file's tab_sj; empty texts when it has no row.
    QString upgradeId() const { return m_upgradeId; }
    QString productId() const { return m_productId; }

    // Detaches the copy; safe to call more than once.
    void close();

private:
    bool copyPrivately(const QString &path, QString *copy, QString *why);
    bool checkLayout(QString *why);

    bank::Database &m_bank;
    std::unique_ptr<QTemporaryDir> m_folder;
    bool m_attached = false;
    bool m_hasStems = false;
    QString m_upgradeId;
    QString m_productId;
};

} // namespace tools
