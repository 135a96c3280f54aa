#pragma once

#include "authoring/QuestionTypes.h"

#include <QStringList>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QLineEdit;
class QSpinBox;
class QVBoxLayout;
class QWidget;

namespace ui {
class DbRichEdit;
}

namespace authoring {

class PointListBox;

struct Notice;

// Shows a notice of the authoring rules over window and puts the focus on the control it names; nothing for an
// empty notice.
void showAuthoringNotice(QWidget *window, const Notice &notice);

// A rich-text editor on a board under its heading (objects name + "Board" and name + "Heading").
QFrame *richTextBoard(QWidget *parent, const QString &name, const QString &heading, ui::DbRichEdit *edit);

// The type, option count and answer of the question being written, one row each under its label, and below them
// the attached knowledge points under "对应考点：" with "添加考点", as both the entry window and the editor show
// them. The answer is kept in upper case, as the letters of the options are.
struct QuestionFields
{
    // Adds the controls to layout; labels: the captions of the type, option count and answer rows; pointsLabel:
    // the object name of the points' caption.
    static QuestionFields build(QWidget *parent, QVBoxLayout *layout, const QStringList &labels,
                                const QString &pointsLabel, bool compact);

    // The type's rule applied to the option count and answer (both disabled for a subjective type).
    void followType(AuthoringWindow window);
    void setTypes(const std::vector<Ttx> &types);

    QComboBox *ComboBox1 = nullptr;
    QSpinBox *SE_Num = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLabel *pointsLabel = nullptr;
    QPushButton *BtnAddFg = nullptr;
    PointListBox *ListBox1 = nullptr;
};

} // namespace authoring
