#pragma once

#include "authoring/QuestionEntry.h"
#include "authoring/QuestionTypes.h"
#include "authoring/win/PointListBox.h"
#include "authoring/win/QuestionFields.h"

#include "ui/ProgramWindow.h"

#include <QStringList>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace bank {
class TDM1;
}
namespace ui {
class DbRichEdit;
}

namespace authoring {

// Question entry under one chapter: the candidate writes a question, its explanation, answer, type and knowledge
// points and saves; the window clears for the next one and stays open. SavedCount tells the opener how many
// questions were added.
class TFrmInPut : public ui::ProgramWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrmInPut)

public:
    // Chooses knowledge points for the question: given the ids attached so far, returns the ids ticked (an empty
    // list when the candidate cancelled).
    using PointChooser = PointListBox::Chooser;
    // Shows the usage instructions for entering a question.
    using HelpPage = std::function<void(QWidget *owner)>;

    TFrmInPut(bank::TDM1 &dm, const QString &chapterCode, const QString &chapterName, QWidget *parent = nullptr);

    // Without a chooser "添加考点" stays disabled, and without a help page "使用说明".
    void setPointChooser(PointChooser chooser);
    void setHelpPage(HelpPage help);

    int SavedCount() const { return m_session.SavedCount; }
    const QString ChapterCode;
    // The ids behind the lines of ListBox1, index for index.
    const QStringList &ListBox2() const { return ListBox1->ids(); }

    void ComboBox1Change();
    void BtnAddFgClick();
    void ListBox1KeyDown(int key);
    void epBtn_SaveClick();
    void epBtn_ClearClick();
    void epBtn_ConfigClick();
    void epBtn_helpClick();

    QLabel *Lb_cap;
    ui::DbRichEdit *Re1;
    ui::DbRichEdit *Re2;
    QComboBox *ComboBox1;
    QSpinBox *SE_Num;
    QLineEdit *Edit1;
    QLabel *Label6;
    PointListBox *ListBox1;
    QPushButton *BtnAddFg;
    QPushButton *SpeedButton4; // save
    QPushButton *SpeedButton3; // clear
    QPushButton *SpeedButton1; // settings
    QPushButton *SpeedButton2; // usage help
    QPushButton *SpeedButton7; // close

private:
    QWidget *buildSide(bool compact);
    void loadTypes();

    bank::TDM1 &m_dm;
    EntrySession m_session;
    QuestionFields m_fields;
    std::vector<Ttx> m_types;
    PointChooser m_chooser;
    HelpPage m_help;
};

} // namespace authoring
