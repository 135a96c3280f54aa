#pragma once

#include "bank/engine/Database.h"
#include "bank/engine/Dataset.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace bank {

class QuickCheck;

// The knowledge-point lists of one recorded answer: the question's point ids, their outline nodes (first six
// characters) and their chapter headings (first two).
struct PointLists
{
    QStringList points;
    QStringList nodes6;
    QStringList nodes2;

    // Takes k3, k4 .. in order up to the first empty one.
    static PointLists fromPoints(const QStringList &pointIds);
    bool isEmpty() const { return points.isEmpty(); }
};

// The data module: the one connection to the bank, the named datasets the windows share, and the study
// counters kept after every recorded answer. Counter flags are 1 or 2, where 2 means yes.
//
// One recorded answer is RecordDayAnswer, RecordChapterAnswer, RecordPointAnswer and the caller's update of the
// question row; the caller wraps them in one Transaction on ADOCn1, so an answer is counted whole or not at all.
class TDM1 : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDM1)

public:
    // dataPath: the folder whose data/ holds the bank and its key setting; empty means the running program's folder.
    explicit TDM1(const QString &dataPath = QString(), QObject *parent = nullptr);
    ~TDM1() override;

    // Why the bank could not be opened, for the start-up message and the log.
    enum class ConnectFailure
    {
        None,
        MissingSetting, // data/bank.ini or its password is missing
        MissingFile,    // no bank file
        EmptyFile,      // a bank file without bytes
        WrongKey,       // the key does not open the file (or its header is destroyed)
        Damaged,        // the file is corrupt or truncated
        ReadOnly,       // the file or its folder cannot be written
        DiskFull,
        Busy,          // the bank tool is replacing the bank
        FolderInPlace, // a folder stands where the bank file should be
        Other
    };

    void DataModuleCreate();
    bool DbConnected = false;
    ConnectFailure ConnectCause = ConnectFailure::None;
    QString ConnectError; // the engine's or the file system's words, for the log; never holds the key

    // What opening found beside the bank: the bank's own journal of a run that did not end cleanly was replayed
    // (its answers are kept), or a journal written for another file was set aside under ForeignJournal.
    bool JournalReplayed = false;
    QString ForeignJournal;

    // The engine's quick check on a second connection in the background: after an unclean shutdown, and after a
    // clean start once the last check that found the bank sound is more than a week old (QuickCheckDue). A sound
    // result dates the bank's last sound check (Clock); damage found goes to ReportDamage. QuickCheckDone tells
    // either.
    bool QuickCheckDue();
    void StartQuickCheck();
    // Damage found by any check (the quick check, the integrity check of the day's copy): sets BankDamaged, after
    // which the connection refuses every write; DamageFound is emitted the first time. detail: for the log.
    void ReportDamage(const QString &detail);
    bool BankDamaged = false;
    // Throws DbError (Corrupt) once the bank was found damaged: the recording paths call it first.
    void RequireSoundBank() const;

    Database ADOCn1;
    Database ADOCn2; // an upgrade file

    Dataset Cn1Table_kmmc{ADOCn1, QStringLiteral("Cn1Table_kmmc")};
    Dataset Cn1Table_tx{ADOCn1, QStringLiteral("Cn1Table_tx")};
    Dataset Cn1Table_rz{ADOCn1, QStringLiteral("Cn1Table_rz")};
    Dataset Cn1Table_cj{ADOCn1, QStringLiteral("Cn1Table_cj")};
    Dataset Cn1Table_fgmc{ADOCn1, QStringLiteral("Cn1Table_fgmc")};
    Dataset Cn1Table_plan{ADOCn1, QStringLiteral("Cn1Table_plan")};
    Dataset Cn1Query1{ADOCn1, QStringLiteral("Cn1Query1")};
    Dataset Cn1Query2{ADOCn1, QStringLiteral("Cn1Query2")};
    Dataset Cn1Query3{ADOCn1, QStringLiteral("Cn1Query3")};
    Dataset Cn1Query_tm{ADOCn1, QStringLiteral("Cn1Query_tm")};
    Dataset Cn1Query_exam{ADOCn1, QStringLiteral("Cn1Query_exam")};
    Dataset cn1query_nr{ADOCn1, QStringLiteral("cn1query_nr")};
    Dataset m_query{ADOCn1, QStringLiteral("m_query")};
    Dataset m_queryDetail{ADOCn1, QStringLiteral("m_queryDetail")};
    Dataset ADOQ_kl{ADOCn1, QStringLiteral("ADOQ_kl")};
    Dataset ADOQ_kmmc{ADOCn1, QStringLiteral("ADOQ_kmmc")};
    Dataset ADOQuery3{ADOCn1, QStringLiteral("ADOQuery3")};

    // Every open dataset reads its rows again (after rows were added behind the windows' backs, by an upgrade).
    // A dataset that cannot is closed rather than left showing rows the bank no longer matches.
    void RequeryOpenDatasets();

    // Points the type-table dataset at "tab_tx" + subject (1..5), closing it.
    void SelectTypeTable(int subject);

    void RecordDayAnswer(int newToday, int wrong, int prevWrong);
    void RecordChapterAnswer(const QString &chapterCode, int firstTime, int wrong);
    void RecordPointAnswer(const PointLists &lists, int firstTime, int wrong);
    void CloseStudyDay(const QString &elapsed);
    void Cn1DS_kmmcDataChange();

    void DropPaper(const QString &name);
    // The total marks of a paper of a subject (1..5): the sum of B2 x B3 of its type table, down to a whole number.
    int PaperTotal(int subject);
    // The largest of the subjects' paper totals.
    int LargestPaperTotal();
    void AllowZeroLength(const QString &name);

signals:
    void QuickCheckDone(bool sound);
    void DamageFound();

private:
    QList<Dataset *> AllDatasets();
    void CloseAllDatasets();

    std::unique_ptr<QuickCheck> m_quickCheck;
};

} // namespace bank
