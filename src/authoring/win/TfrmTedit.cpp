/*
 * Editing window for one stored question, loaded by id through LoadQuestionForEdit. It shows the
 * stem, text and explanation in three rich-text boards, and the type, count, answer and points in
 * the shared QuestionFields panel. Save builds a QuestionEdit from the widgets and passes it to
 * SaveEditedQuestion. Success sets m_saved and accepts the dialog, while a refusal shows the
 * returned notice and keeps the window open. If the question cannot be loaded, the widgets stay
 * empty and save does nothing. Unlike the entry window, the type box here is editable, and the
 * type is sent by name.
 */
#include "authoring/win/TfrmTedit.h"

#include "bank/domain/TDM1.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/shell/Dialogs.h"
#include "ui/DbRichEdit.h"
#include "ui/ErrorText.h"
#include "ui/Style.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace authoring {

TfrmTedit::TfrmTedit(bank::TDM1 &dm, const QString &questionId, QWidget *parent)
    : ui::ProgramWindow(QStringLiteral("frmTedit"), QStringLiteral("试题修改"), QSize(944, 623), QSize(780, 490),
                        parent),
      m_dm(dm)
{
    const bool compact = this->compact();
    addCloseBox();

    auto makeEdit = [this](const QString &name) {
        auto *edit = new ui::DbRichEdit(this);
        edit->setObjectName(name);
        return edit;
    };
    RxDBRichEdit3 = makeEdit(QStringLiteral("RxDBRichEdit3"));
    RxDBRichEdit1 = makeEdit(QStringLiteral("RxDBRichEdit1"));
    RxDBRichEdit2 = makeEdit(QStringLiteral("RxDBRichEdit2"));

    auto *columns = new QHBoxLayout;
    columns->setSpacing(compact ? 6 : 10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(compact ? 4 : 8);
    // The stem board is kept so showQuestion can hide it.
    m_stemBoard = richTextBoard(this, QStringLiteral("stem"), QStringLiteral("共用题干："), RxDBRichEdit3);
    texts->addWidget(m_stemBoard, 2);
    texts->addWidget(richTextBoard(this, QStringLiteral("question"), QStringLiteral("试题内容："), RxDBRichEdit1), 2);
    // Stretch factors 2, 2 and 3 split the column's height between stem, question and explanation.
    texts->addWidget(richTextBoard(this, QStringLiteral("explanation"), QStringLiteral("试题解析："), RxDBRichEdit2),
                     3);
    columns->addLayout(texts, 1);
    columns->addWidget(buildSide(compact));
    body()->addLayout(columns, 1);

    // Both buttons start disabled until the opener supplies a chooser and a help page.
    setPointChooser({});
    setHelpPage({});
    try {
        m_question = LoadQuestionForEdit(dm.ADOCn1, questionId);
        // A missing question is only logged; m_question stays empty, which makes save a no-op.
        if (!m_question)
            qWarning("question editing: the bank has no question %s", qPrintable(questionId));
    } catch (const std::exception &e) {
        // A load error is reported over the parent, and the window opens empty.
        ui::showError(parent, e, QStringLiteral("试题没有读出。"));
    }
    if (m_question)
        showQuestion();
}

QWidget *TfrmTedit::buildSide(bool compact)
{
    QFrame *side =
        ui::board(this, QStringLiteral("editBoard"), QStringLiteral("editHeading"), QStringLiteral("试题属性"));
    side->setFixedWidth(compact ? 220 : 260);
    auto *layout = static_cast<QVBoxLayout *>(side->layout());
    m_fields = QuestionFields::build(
        side, layout, {QStringLiteral("题　　型："), QStringLiteral("备选个数："), QStringLiteral("答　　案：")},
        QStringLiteral("RxLabel4"), compact);
    ComboBox1 = m_fields.ComboBox1;
    // A type may be typed as well as chosen; a name the subject does not know is refused when saving.
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    SE_Num = m_fields.SE_Num;
    Edit1 = m_fields.Edit1;
    RxLabel4 = m_fields.pointsLabel;
    BtnAddFg = m_fields.BtnAddFg;
    ListBox1 = m_fields.ListBox1;

    SpeedButton4 = ui::textButton(side, QStringLiteral("SpeedButton4"), QStringLiteral("保存"));
    SpeedButton3 = ui::textButton(side, QStringLiteral("SpeedButton3"), QStringLiteral("取消"));
    SpeedButton2 = ui::textButton(side, QStringLiteral("SpeedButton2"), QStringLiteral("使用说明"));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    for (QPushButton *b : {SpeedButton4, SpeedButton3, SpeedButton2}) {
        b->setMinimumHeight(compact ? 26 : 30);
        buttons->addWidget(b);
    }
    layout->addSpacing(compact ? 2 : 6);
    layout->addLayout(buttons);

    // currentTextChanged also fires while a name is being typed, so the type's rule is re-applied
    // as each character changes the text.
    connect(ComboBox1, &QComboBox::currentTextChanged, this, &TfrmTedit::ComboBox1Change);
    connect(BtnAddFg, &QPushButton::clicked, this, &TfrmTedit::BtnAddFgClick);
    connect(SpeedButton4, &QPushButton::clicked, this, &TfrmTedit::SpeedButton4Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TfrmTedit::SpeedButton3Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TfrmTedit::SpeedButton2Click);
    return side;
}

void TfrmTedit::showQuestion()
{
    const EditedQuestion &q = *m_question;
    // Without a stem the question's own text takes the stem's place.
    m_stemBoard->setVisible(q.hasStem);
    RxDBRichEdit3->showValue(q.stemRtf);
    RxDBRichEdit1->showValue(q.textRtf);
    RxDBRichEdit2->showValue(q.explanationRtf);
    {
        // Blocking keeps followType from running while the types are filled and the stored one
        // selected, so the stored count and answer set below are not overwritten by the type's
        // default rule.
        const QSignalBlocker quiet(ComboBox1);
        m_fields.setTypes(q.types);
        // findText returns -1 for a name not among the loaded types.
        ComboBox1->setCurrentIndex(ComboBox1->findText(q.typeName, Qt::MatchExactly));
        // For a question without a type, the editable text is emptied explicitly.
        if (q.typeName.isEmpty())
            ComboBox1->setEditText(QString());
    }
    SE_Num->setValue(q.optionCount);
    Edit1->setText(q.answer);
    // The lock comes from the loaded question, not from re-running the type's rule.
    SE_Num->setEnabled(!q.answerLocked);
    Edit1->setEnabled(!q.answerLocked);
    ListBox1->setPoints(q.points, q.pointLabels);
    (q.hasStem ? RxDBRichEdit3 : RxDBRichEdit1)->setFocus();
}

void TfrmTedit::setPointChooser(PointListBox::Chooser chooser)
{
    m_chooser = std::move(chooser);
    BtnAddFg->setEnabled(bool(m_chooser));
}

void TfrmTedit::setHelpPage(HelpPage help)
{
    m_help = std::move(help);
    SpeedButton2->setEnabled(bool(m_help));
}

void TfrmTedit::ComboBox1Change()
{
    m_fields.followType(AuthoringWindow::Editor);
}

void TfrmTedit::BtnAddFgClick()
{
    try {
        showAuthoringNotice(this, ListBox1->attach(m_dm.ADOCn1, this, m_chooser, AuthoringWindow::Editor));
    } catch (const std::exception &e) {
        ui::showError(this, e);
    }
}

void TfrmTedit::ListBox1KeyDown(int key)
{
    ListBox1->keyDown(key);
}

void TfrmTedit::SpeedButton4Click()
{
    // With no question loaded, save is ignored.
    if (!m_question)
        return;
    QuestionEdit edit;
    edit.id = m_question->id;
    try {
        edit.textRtf = RxDBRichEdit1->value();
        edit.explanationRtf = RxDBRichEdit2->value();
        // RtfTooLarge from any of the three editors aborts the whole save, leaving every field as
        // it is.
        edit.stemRtf = RxDBRichEdit3->value();
    } catch (const richtext::RtfTooLarge &e) {
        shell::Dialogs::message(this, QMessageBox::Information, QStringLiteral("提示"), e.message());
        return;
    }
    edit.optionCount = SE_Num->value();
    edit.answer = Edit1->text();
    // currentText includes a typed name, which SaveEditedQuestion may refuse.
    edit.typeName = ComboBox1->currentText();
    edit.points = ListBox1->ids();

    const EditResult result = SaveEditedQuestion(m_dm.ADOCn1, edit);
    if (!result.saved) {
        showAuthoringNotice(this, result.notice);
        return;
    }
    // Success is recorded before the dialog closes.
    m_saved = true;
    accept();
}

void TfrmTedit::SpeedButton3Click()
{
    reject();
}

void TfrmTedit::SpeedButton2Click()
{
    if (m_help)
        m_help(this);
}

} // namespace authoring
