#pragma once

#include "knowledge/KnowledgeOutline.h"

#include "ui/ProgramWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

#include <memory>

namespace bank {
class TDM1;
}
namespace study {
struct Readiness;
}

namespace knowledge {

class TfrmLawDetail;

// The knowledge-point browser: the outline with the candidate's counters per entry, search by name, a group's
// points with their texts (the detail pane in place of the grid), the key-point filter and practice by point.
class TfrmLawsFaGui : public ui::ProgramWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmLawsFaGui)

public:
    explicit TfrmLawsFaGui(bank::TDM1 &dm, QWidget *parent = nullptr);
    ~TfrmLawsFaGui() override;

    void InitGrid();
    bool LoadOutline();
    int FindRow() const;
    enum class View
    {
        Outline,
        Detail
    };
    void SwitchView(View view);
    bool ApplyKeyPointFilter(bool showAll);

    void m_btnFindClick();
    void m_btnSelectClick();
    void m_btnMostClick();
    void m_btnQuestionClick();
    void m_btnBackClick();
    void m_btnReviewClick();
    // The header of the readiness column: the least ready first, or back to the outline's order.
    void SortByReadiness(bool byReadiness);

    TfrmLawDetail *detail() const { return m_detail; }
    int m_keyMin = 1;

    QLabel *m_Ltiltle;
    QTableWidget *m_grid;
    QLineEdit *m_editFind;
    QPushButton *m_btnFind;
    QPushButton *m_btnSelect;
    QPushButton *m_btnMost;
    QPushButton *m_btnQuestion;
    QPushButton *m_btnBack;
    QPushButton *m_btnReview;
    QPushButton *m_btnExit;

private:
    QString currentId() const;
    void ShowRows();
    void refreshReadiness();
    // After a practice or review run: the points and note of the group shown, or the outline, read anew.
    void refreshAfterRun();

    bank::TDM1 &m_dm;
    std::unique_ptr<study::Readiness> m_readiness;
    QList<OutlineRow> m_outline; // in the outline's order
    QList<OutlineRow> m_rows;    // as the grid shows them
    bool m_byReadiness = false;
    QWidget *m_pMuLu;
    TfrmLawDetail *m_detail = nullptr;
    bool m_compact;
};

} // namespace knowledge
