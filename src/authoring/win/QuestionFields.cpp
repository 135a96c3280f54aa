/*
 * Builds the side-panel controls that the entry and editing windows share: question type, option
 * count, answer and attached knowledge points. It also provides two helpers for both windows: one
 * shows a notice, the other frames a rich-text editor on a board. build creates the widgets with
 * parent as their owner, lays them into the caller's layout and returns raw pointers that the
 * windows copy into their own members. setTypes refills the type list without emitting change
 * signals. followType then applies the chosen type's rule from AnswerFieldsForType to the option
 * count and answer.
 */
#include "authoring/win/QuestionFields.h"

#include "authoring/AuthoringNotice.h"
#include "authoring/win/PointListBox.h"
#include "platform/shell/Dialogs.h"
#include "ui/DbRichEdit.h"
#include "ui/Style.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace authoring {

void showAuthoringNotice(QWidget *window, const Notice &notice)
{
    if (notice.isEmpty())
        return;
    // The notices break their lines the Windows way.
    QString text = notice.text;
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    shell::Dialogs::message(window,
                            notice.icon == Notice::Icon::Warning ? QMessageBox::Warning : QMessageBox::Information,
                            QStringLiteral("提示"), text);
    // The control to focus is looked up by object name among the window's descendants; an empty
    // name, or a name with no match, leaves the focus where it is.
    if (QWidget *focus = notice.focus.isEmpty() ? nullptr : window->findChild<QWidget *>(notice.focus))
        focus->setFocus();
}

QFrame *richTextBoard(QWidget *parent, const QString &name, const QString &heading, ui::DbRichEdit *edit)
{
    QFrame *board = ui::board(parent, name + QStringLiteral("Board"), name + QStringLiteral("Heading"), heading);
    // Reparenting puts the editor inside the board, so it is laid out there and destroyed with the
    // board.
    edit->setParent(board);
    board->layout()->addWidget(edit);
    return board;
}

QuestionFields QuestionFields::build(QWidget *parent, QVBoxLayout *layout, const QStringList &labels,
                                     const QString &pointsLabel, bool compact)
{
    QuestionFields f;
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(4);
    fields->setVerticalSpacing(compact ? 4 : 8);
    f.ComboBox1 = new QComboBox(parent);
    f.ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    f.SE_Num = new QSpinBox(parent);
    f.SE_Num->setObjectName(QStringLiteral("SE_Num"));
    // The option count is limited to 1 through 7; a type rule asking for more is clamped by the
    // spin box.
    f.SE_Num->setRange(1, 7);
    f.Edit1 = new QLineEdit(parent);
    f.Edit1->setObjectName(QStringLiteral("Edit1"));
    f.Edit1->setMaxLength(100);
    const QList<QWidget *> controls = {f.ComboBox1, f.SE_Num, f.Edit1};
    for (int i = 0; i < controls.size(); ++i) {
        // labels.value(i) yields an empty string when fewer than three captions are passed, so a
        // short list leaves a row uncaptioned rather than failing; row i gets its caption
        // right-aligned in column 0 and its control in column 1.
        fields->addWidget(ui::label(parent, QString(), labels.value(i)), i, 0, Qt::AlignRight);
        fields->addWidget(controls[i], i, 1);
    }
    layout->addLayout(fields);

    auto *pointLine = new QHBoxLayout;
    f.pointsLabel = ui::label(parent, pointsLabel, QStringLiteral("对应考点："));
    pointLine->addWidget(f.pointsLabel);
    pointLine->addStretch();
    f.BtnAddFg = ui::textButton(parent, QStringLiteral("BtnAddFg"), QStringLiteral("添加考点"));
    pointLine->addWidget(f.BtnAddFg);
    layout->addSpacing(compact ? 2 : 6);
    layout->addLayout(pointLine);
    f.ListBox1 = new PointListBox(parent);
    // Stretch factor 1 lets the point list take whatever height the panel has left.
    layout->addWidget(f.ListBox1, 1);

    QLineEdit *answer = f.Edit1;
    // textEdited fires only for the user's own typing, not for setText, so neither the setText
    // below nor the one in followType re-enters this handler. Typing "ab" becomes "AB" with the
    // cursor kept at 2 instead of being sent to the end.
    QObject::connect(answer, &QLineEdit::textEdited, answer, [answer](const QString &text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int cursor = answer->cursorPosition();
        answer->setText(upper);
        answer->setCursorPosition(cursor);
    });
    return f;
}

void QuestionFields::setTypes(const std::vector<Ttx> &types)
{
    // Blocking stops clear and addItem from emitting currentIndexChanged, so the window's type
    // handler never runs on a half-filled list; callers apply the rule themselves afterwards.
    const QSignalBlocker quiet(ComboBox1);
    ComboBox1->clear();
    for (const Ttx &type : types)
        ComboBox1->addItem(type.name);
}

void QuestionFields::followType(AuthoringWindow window)
{
    // The current count and answer go in with locked false; the returned fields carry the type's
    // verdict, including whether it locks them.
    const AnswerFields fields =
        AnswerFieldsForType(ComboBox1->currentText(), {SE_Num->value(), Edit1->text(), false}, window);
    SE_Num->setValue(fields.optionCount);
    Edit1->setText(fields.answer);
    SE_Num->setEnabled(!fields.locked);
    Edit1->setEnabled(!fields.locked);
}

} // namespace authoring
