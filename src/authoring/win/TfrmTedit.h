#pragma once

#include "authoring/QuestionEditor.h"
#include "authoring/win/PointListBox.h"
#include "authoring/win/QuestionFields.h"

#include "ui/ProgramWindow.h"

#include <functional>

class QComboBox;
class QFrame;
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

// Editing one question of the bank: its text, the stem it shares with the other questions of a case, its
// explanation, option count, answer, type and knowledge points. "保存" writes the question and closes; "取消" and
// the close box close without writing. Saved() tells the opener whether the question changed.
class TfrmTedit : public ui::ProgramWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmTedit)

public:
    using HelpPage = std::function<void(QWidget *owner)>;

    TfrmTedit(bank::TDM1 &dm, const QString &questionId, QWidget *parent = nullptr);

    // False when the question could not be read (the window then has nothing to edit and is not shown).
    bool Loaded() const { return m_question.has_value(); }
    bool Saved() const { return m_saved; }

    // Without a chooser "添加考点" stays disabled, and without a help page "使用说明".
    void setPointChooser(PointListBox::Chooser chooser);
    void setHelpPage(HelpPage help);

    // The ids behind the lines of ListBox1, index for index.
    const QStringList &ListBox2() const { return ListBox1->ids(); }

    void ComboBox1Change();
    void BtnAddFgClick();
    void ListBox1KeyDown(int key);
    void SpeedButton4Click();
    void SpeedButton3Click();
    void SpeedButton2Click();

    ui::DbRichEdit *RxDBRichEdit3; // the shared stem, shown only for a question of a case
    ui::DbRichEdit *RxDBRichEdit1; // the question
    ui::DbRichEdit *RxDBRichEdit2; // the explanation
    QComboBox *ComboBox1;
    QSpinBox *SE_Num;
    QLineEdit *Edit1;
    QLabel *RxLabel4;
    PointListBox *ListBox1;
    QPushButton *BtnAddFg;
    QPushButton *SpeedButton4; // save
    QPushButton *SpeedButton3; // cancel
    QPushButton *SpeedButton2; // usage help

private:
    QWidget *buildSide(bool compact);
    void showQuestion();

    bank::TDM1 &m_dm;
    std::optional<EditedQuestion> m_question;
    QuestionFields m_fields;
    QFrame *m_stemBoard = nullptr;
    PointListBox::Chooser m_chooser;
    HelpPage m_help;
    bool m_saved = false;
};

} // namespace authoring
