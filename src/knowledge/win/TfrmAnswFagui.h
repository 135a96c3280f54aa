#pragma once

#include "bank/engine/Dataset.h"

#include "ui/ProgramWindow.h"
#include <QStringList>

class QLabel;
class QListWidget;

namespace bank {
class TDM1;
}
namespace ui {
class DbRichView;
}

namespace knowledge {

// "相关考点": the knowledge points one question is linked to, their titles in a list, the text of the chosen one
// beside it and the name of its outline group in the header.
class TfrmAnswFagui : public ui::ProgramWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmAnswFagui)

public:
    explicit TfrmAnswFagui(bank::TDM1 &dm, QWidget *parent = nullptr);

    // Reads the question's points; false (show nothing, say nothing) when it has none or is not in the bank.
    bool LoadPoints(const QString &questionId);
    void ListBox1Click();

    QStringList m_listbox; // the question's point ids, k3..k12 order
    QListWidget *ListBox1;
    ui::DbRichView *Re;
    QLabel *epLabel1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void showGroupOf(const QString &groupId);

    bank::TDM1 &m_dm;
    bank::Dataset ADOQuery1;
    bool m_shown = false;
};

} // namespace knowledge
