#include "authoring/win/TFrmInPut.h"

#include "authoring/PointPicker.h"
#include "bank/ProgramValues.h"
#include "bank/TDM1.h"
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
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace authoring {

namespace {

QFrame *textBoard(QWidget *parent, const QString &name, const QString &heading, ui::DbRichEdit *edit)
{
    QFrame *board = ui::board(parent, name + QStringLiteral("Board"), name + QStringLiteral("Heading"), heading);
    edit->setParent(board);
    board->layout()->addWidget(edit);
    return board;
}

} // namespace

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
    texts->addWidget(textBoard(this, QStringLiteral("question"), QStringLiteral("试题内容"), Re1), 3);
    texts->addWidget(textBoard(this, QStringLiteral("explanation"), QStringLiteral("试题解析"), Re2), 2);
    columns->addLayout(texts, 1);
    columns->addWidget(buildSide(compact));
    body()->addLayout(columns, 1);

    SE_Num->setValue(5);
    loadTypes();
    epBtn_ClearClick();
    setPointChooser({});
    setHelpPage({});
    Re1->setFocus();
}

QWidget *TFrmInPut::buildSide(bool compact)
{
    QFrame *side =
        ui::board(this, QStringLiteral("entryBoard"), QStringLiteral("entryHeading"), QStringLiteral("试题属性"));
    side->setFixedWidth(compact ? 220 : 260);
    auto *layout = static_cast<QVBoxLayout *>(side->layout());

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(4);
    fields->setVerticalSpacing(compact ? 4 : 8);
    ComboBox1 = new QComboBox(side);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    SE_Num = new QSpinBox(side);
    SE_Num->setObjectName(QStringLiteral("SE_Num"));
    SE_Num->setRange(1, 7);
    Edit1 = new QLineEdit(side);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(100);
    const QList<QPair<QString, QWidget *>> rows = {{QStringLiteral("题    型："), ComboBox1},
                                                   {QStringLiteral("待选答案个数："), SE_Num},
                                                   {QStringLiteral("试题答案："), Edit1}};
    for (int i = 0; i < rows.size(); ++i) {
        fields->addWidget(ui::label(side, QString(), rows[i].first), i, 0, Qt::AlignRight);
        fields->addWidget(rows[i].second, i, 1);
    }
    layout->addLayout(fields);

    auto *pointLine = new QHBoxLayout;
    Label6 = ui::label(side, QStringLiteral("Label6"), QStringLiteral("对应考点："));
    pointLine->addWidget(Label6);
    pointLine->addStretch();
    BtnAddFg = ui::textButton(side, QStringLiteral("BtnAddFg"), QStringLiteral("添加考点"));
    pointLine->addWidget(BtnAddFg);
    layout->addSpacing(compact ? 2 : 6);
    layout->addLayout(pointLine);
    ListBox1 = new QListWidget(side);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setToolTip(QStringLiteral("点击\u201cDelete\u201d键可以删除考点"));
    ListBox1->installEventFilter(this);
    layout->addWidget(ListBox1, 1);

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
        buttons->addWidget(all[i], i / 2, i % 2);
    }
    layout->addSpacing(compact ? 2 : 6);
    layout->addLayout(buttons);

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TFrmInPut::ComboBox1Change);
    // The answer is always upper case, as the letters of the options are.
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int cursor = Edit1->cursorPosition();
        Edit1->setText(upper);
        Edit1->setCursorPosition(cursor);
    });
    connect(BtnAddFg, &QPushButton::clicked, this, &TFrmInPut::BtnAddFgClick);
    connect(SpeedButton4, &QPushButton::clicked, this, &TFrmInPut::epBtn_SaveClick);
    connect(SpeedButton3, &QPushButton::clicked, this, &TFrmInPut::epBtn_ClearClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFrmInPut::epBtn_ConfigClick);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFrmInPut::epBtn_helpClick);
    connect(SpeedButton7, &QPushButton::clicked, this, &QWidget::close);
    return side;
}

void TFrmInPut::setPointChooser(PointChooser chooser)
{
    m_chooser = std::move(chooser);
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
    const QSignalBlocker quiet(ComboBox1);
    ComboBox1->clear();
    for (const Ttx &type : m_types)
        ComboBox1->addItem(type.name);
}

void TFrmInPut::ComboBox1Change()
{
    const AnswerFields fields =
        AnswerFieldsForType(ComboBox1->currentText(), {SE_Num->value(), Edit1->text(), false}, AuthoringWindow::Entry);
    SE_Num->setValue(fields.optionCount);
    Edit1->setText(fields.answer);
    SE_Num->setEnabled(!fields.locked);
    Edit1->setEnabled(!fields.locked);
}

void TFrmInPut::BtnAddFgClick()
{
    if (!m_chooser)
        return;
    const Notice refusal = OpenPickerNotice(m_pointIds.size(), AuthoringWindow::Entry);
    if (!refusal.isEmpty()) {
        showNotice(refusal);
        return;
    }
    const QStringList all = AddTickedPoints(m_pointIds, m_chooser(this, m_pointIds));
    try {
        for (qsizetype i = m_pointIds.size(); i < all.size(); ++i) {
            ListBox1->addItem(PointLabel(m_dm.ADOCn1, all.at(i)));
            m_pointIds << all.at(i);
        }
    } catch (const std::exception &e) {
        ui::showError(this, e);
    }
}

void TFrmInPut::ListBox1KeyDown(int key)
{
    const int row = ListBox1->currentRow();
    if (key != Qt::Key_Delete || row < 0 || !ListBox1->currentItem()->isSelected())
        return;
    delete ListBox1->takeItem(row);
    m_pointIds.removeAt(row);
}

bool TFrmInPut::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListBox1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        ListBox1KeyDown(Qt::Key_Delete);
        return true;
    }
    return ui::ProgramWindow::eventFilter(watched, event);
}

void TFrmInPut::epBtn_SaveClick()
{
    NewQuestion question;
    question.chapterCode = ChapterCode;
    try {
        question.textRtf = Re1->value();
        question.explanationRtf = Re2->value();
    } catch (const richtext::RtfTooLarge &e) {
        shell::Dialogs::message(this, QMessageBox::Information, QStringLiteral("提示"), e.message());
        return;
    }
    question.optionCount = SE_Num->value();
    question.answer = Edit1->text();
    const int type = ComboBox1->currentIndex();
    if (type >= 0 && type < int(m_types.size())) {
        question.typeCode = m_types[std::size_t(type)].code;
        question.typeName = m_types[std::size_t(type)].name;
    }
    question.points = m_pointIds;

    const EntryResult result = m_session.save(m_dm.ADOCn1, question);
    if (!result.saved) {
        showNotice(result.notice);
        return;
    }
    epBtn_ClearClick();
    Re1->setFocus();
}

void TFrmInPut::epBtn_ClearClick()
{
    Re1->bind(nullptr, QString());
    Re2->bind(nullptr, QString());
    Edit1->clear();
    ListBox1->clear();
    m_pointIds.clear();
    {
        const QSignalBlocker quiet(ComboBox1);
        ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    }
    // The first type's rule holds again; the option count stays as it was unless that type fixes it.
    ComboBox1Change();
}

void TFrmInPut::epBtn_ConfigClick()
{
    bank::pv().ConfigLayout = 0;
    if (ui::openers().settings)
        ui::openers().settings(this);
}

void TFrmInPut::epBtn_helpClick()
{
    if (m_help)
        m_help(this);
}

void TFrmInPut::showNotice(const Notice &notice)
{
    // The notices break their lines the Windows way.
    QString text = notice.text;
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    shell::Dialogs::message(this,
                            notice.icon == Notice::Icon::Warning ? QMessageBox::Warning : QMessageBox::Information,
                            QStringLiteral("提示"), text);
    if (QWidget *focus = notice.focus.isEmpty() ? nullptr : findChild<QWidget *>(notice.focus))
        focus->setFocus();
}

} // namespace authoring
