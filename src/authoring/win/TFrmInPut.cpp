/*
 * Entry window for new questions in one chapter. The constructor builds two rich-text boards and a
 * side panel from QuestionFields, loads the chapter's types, and then clears the form. Save
 * gathers the texts as RTF, the count, the answer, the type and the attached point ids into a
 * NewQuestion and hands it to m_session. The session decides whether to store it, and it counts
 * the saves that SavedCount reports. A stored question clears the form for the next one; a refused
 * one shows the session's notice and keeps everything as typed.
 */
#include "authoring/win/TFrmInPut.h"

#include "authoring/PointPicker.h"
#include "authoring/win/QuestionFields.h"
#include "bank/domain/ProgramValues.h"
#include "bank/domain/TDM1.h"
#include "platform/Fonts.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/shell/Dialogs.h"
#include "ui/DbRichEdit.h"
#include "ui/ErrorText.h"
#include "ui/Style.h"
#include "ui/WindowOpeners.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace authoring {

TFrmInPut::TFrmInPut(bank::TDM1 &dm, const QString &chapterCode, const QString &chapterName, QWidget *parent)
    : ui::ProgramWindow(QStringLiteral("FrmInPut"), QStringLiteral("试题录入"), QSize(931, 635), QSize(780, 560),
                        parent),
      ChapterCode(chapterCode), m_dm(dm)
{
    const bool compact = this->compact();
    addCloseBox();
    Lb_cap = findChild<QLabel *>(QStringLiteral("titleCaption"));
    Lb_cap->setText(QStringLiteral("试题录入 [") + chapterName + QStringLiteral("]"));

    Re1 = new ui::DbRichEdit(this);
    Re1->setObjectName(QStringLiteral("Re1"));
    QFont questionFont(fonts::songName());
    questionFont.setPixelSize(16);
    Re1->setFont(questionFont);
    Re2 = new ui::DbRichEdit(this);
    Re2->setObjectName(QStringLiteral("Re2"));
    // Nothing is bound: a new question's texts are read as RTF when it is saved.
    Re1->bind(nullptr, QString());
    Re2->bind(nullptr, QString());

    auto *columns = new QHBoxLayout;
    columns->setSpacing(compact ? 6 : 10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(compact ? 4 : 8);
    // Stretch factors 3 and 2 give the question board three fifths of the column's height and the
    // explanation two fifths.
    texts->addWidget(richTextBoard(this, QStringLiteral("question"), QStringLiteral("试题内容"), Re1), 3);
    texts->addWidget(richTextBoard(this, QStringLiteral("explanation"), QStringLiteral("试题解析"), Re2), 2);
    columns->addLayout(texts, 1);
    columns->addWidget(buildSide(compact));
    body()->addLayout(columns, 1);

    // 5 is only the starting count; the clear below runs the first type's rule, which may replace
    // it.
    SE_Num->setValue(5);
    // The types must be loaded before the clear, which selects the first type and applies its
    // rule.
    loadTypes();
    epBtn_ClearClick();
    // Both start empty, so "添加考点" and "使用说明" stay disabled until the opener supplies a chooser and
    // a help page.
    setPointChooser({});
    setHelpPage({});
    Re1->setFocus();
}

QWidget *TFrmInPut::buildSide(bool compact)
{
    QFrame *side =
        ui::board(this, QStringLiteral("entryBoard"), QStringLiteral("entryHeading"), QStringLiteral("试题属性"));
    side->setFixedWidth(compact ? 220 : 260);
    // The cast relies on ui::board giving the frame a QVBoxLayout.
    auto *layout = static_cast<QVBoxLayout *>(side->layout());

    m_fields = QuestionFields::build(
        side, layout, {QStringLiteral("题    型："), QStringLiteral("待选答案个数："), QStringLiteral("试题答案：")},
        QStringLiteral("Label6"), compact);
    // These members are copies of the pointers m_fields holds, so followType and the window's
    // handlers act on the same widgets.
    ComboBox1 = m_fields.ComboBox1;
    SE_Num = m_fields.SE_Num;
    Edit1 = m_fields.Edit1;
    Label6 = m_fields.pointsLabel;
    BtnAddFg = m_fields.BtnAddFg;
    ListBox1 = m_fields.ListBox1;

    SpeedButton4 = ui::textButton(side, QStringLiteral("SpeedButton4"), QStringLiteral("保存"));
    SpeedButton3 = ui::textButton(side, QStringLiteral("SpeedButton3"), QStringLiteral("清除"));
    SpeedButton1 = ui::textButton(side, QStringLiteral("SpeedButton1"), QStringLiteral("设置"));
    SpeedButton2 = ui::textButton(side, QStringLiteral("SpeedButton2"), QStringLiteral("使用说明"));
    SpeedButton7 = ui::textButton(side, QStringLiteral("SpeedButton7"), QStringLiteral("关闭"));
    auto *buttons = new QGridLayout;
    buttons->setSpacing(6);
    const QList<QPushButton *> all = {SpeedButton4, SpeedButton3, SpeedButton1, SpeedButton2, SpeedButton7};
    for (int i = 0; i < all.size(); ++i) {
        all[i]->setMinimumHeight(compact ? 26 : 30);
        // Two buttons per row, at row i / 2 and column i % 2: the five buttons fill rows 0 and 1,
        // and close sits alone at row 2, column 0.
        buttons->addWidget(all[i], i / 2, i % 2);
    }
    layout->addSpacing(compact ? 2 : 6);
    layout->addLayout(buttons);

    // A user's choice of type re-applies that type's rule to the option count and answer.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TFrmInPut::ComboBox1Change);
    connect(BtnAddFg, &QPushButton::clicked, this, &TFrmInPut::BtnAddFgClick);
    connect(SpeedButton4, &QPushButton::clicked, this, &TFrmInPut::epBtn_SaveClick);
    connect(SpeedButton3, &QPushButton::clicked, this, &TFrmInPut::epBtn_ClearClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFrmInPut::epBtn_ConfigClick);
    ui::greyWithoutHook(SpeedButton1, ui::openers().settings);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFrmInPut::epBtn_helpClick);
    connect(SpeedButton7, &QPushButton::clicked, this, &QWidget::close);
    return side;
}

void TFrmInPut::setPointChooser(PointChooser chooser)
{
    m_chooser = std::move(chooser);
    // An empty std::function converts to false, which disables the button.
    BtnAddFg->setEnabled(bool(m_chooser));
}

void TFrmInPut::setHelpPage(HelpPage help)
{
    m_help = std::move(help);
    SpeedButton2->setEnabled(bool(m_help));
}

void TFrmInPut::loadTypes()
{
    try {
        m_types = LoadTypeList(m_dm.ADOCn1, ChapterCode);
    } catch (const std::exception &e) {
        // The window still opens; without a type the save asks for one.
        m_types.clear();
        ui::showError(parentWidget(), e, QStringLiteral("题型没有读出。"));
    }
    // This runs even after a failed load, so the type box is emptied to match the cleared m_types.
    m_fields.setTypes(m_types);
}

void TFrmInPut::ComboBox1Change()
{
    m_fields.followType(AuthoringWindow::Entry);
}

void TFrmInPut::BtnAddFgClick()
{
    try {
        // attach returns a notice, and an empty one shows nothing; database errors are reported as
        // errors instead.
        showAuthoringNotice(this, ListBox1->attach(m_dm.ADOCn1, this, m_chooser, AuthoringWindow::Entry));
    } catch (const std::exception &e) {
        ui::showError(this, e);
    }
}

void TFrmInPut::ListBox1KeyDown(int key)
{
    ListBox1->keyDown(key);
}

void TFrmInPut::epBtn_SaveClick()
{
    NewQuestion question;
    question.chapterCode = ChapterCode;
    try {
        // Reading either editor may throw RtfTooLarge, which aborts the save with the message
        // shown and every field left as it is.
        question.textRtf = Re1->value();
        question.explanationRtf = Re2->value();
    } catch (const richtext::RtfTooLarge &e) {
        shell::Dialogs::message(this, QMessageBox::Information, QStringLiteral("提示"), e.message());
        return;
    }
    question.optionCount = SE_Num->value();
    question.answer = Edit1->text();
    const int type = ComboBox1->currentIndex();
    // With no types loaded the index is -1, so typeCode and typeName stay empty and the session's
    // rules decide what happens.
    if (type >= 0 && type < int(m_types.size())) {
        question.typeCode = m_types[std::size_t(type)].code;
        question.typeName = m_types[std::size_t(type)].name;
    }
    question.points = ListBox1->ids();

    // The session does the checking and the storing; only its verdict and notice come back here.
    const EntryResult result = m_session.save(m_dm.ADOCn1, question);
    if (!result.saved) {
        showAuthoringNotice(this, result.notice);
        return;
    }
    epBtn_ClearClick();
    Re1->setFocus();
}

void TFrmInPut::epBtn_ClearClick()
{
    // Binding nothing with an empty field empties both editors.
    Re1->bind(nullptr, QString());
    Re2->bind(nullptr, QString());
    Edit1->clear();
    ListBox1->clearPoints();
    {
        const QSignalBlocker quiet(ComboBox1);
        // The change signal is blocked so it cannot fire mid-clear. setCurrentIndex(0) emits
        // nothing when 0 is already current, so the explicit call below is what reliably applies
        // the rule.
        ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    }
    // The first type's rule holds again; the option count stays as it was unless that type fixes it.
    ComboBox1Change();
}

void TFrmInPut::epBtn_ConfigClick()
{
    // The settings opener may be unset, in which case the button does nothing.
    if (ui::openers().settings)
        ui::openers().settings(this, ui::SettingsLayout::Music);
}

void TFrmInPut::epBtn_helpClick()
{
    if (m_help)
        m_help(this);
}

} // namespace authoring
