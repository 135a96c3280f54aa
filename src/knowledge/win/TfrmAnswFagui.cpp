/*
 * Shows the knowledge points that one question links to. LoadPoints must run first: it stores the
 * question's point ids. The first showEvent then runs FormShow once, which queries tab_rule for
 * those points into ADOQuery1, binds the text view to field n and lists the sn titles. List row i
 * is record i + 1 of ADOQuery1. Choosing a row moves the dataset to that record and puts the
 * outline group's name from tab_fgmc in the header label.
 */
#include "knowledge/win/TfrmAnswFagui.h"

#include "bank/domain/ProgramValues.h"
#include "bank/domain/TDM1.h"
#include "knowledge/KnowledgeOutline.h"
#include "ui/DbRichView.h"
#include "ui/Style.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

namespace knowledge {

TfrmAnswFagui::TfrmAnswFagui(bank::TDM1 &dm, QWidget *parent)
    : ui::ProgramWindow(QStringLiteral("frmAnswFagui"), QStringLiteral("相关考点"), QSize(917, 585), QSize(657, 421),
                        parent,
                        QStringLiteral("QLabel#epLabel1 { color: #1d4f86; font-size: 18px; font-weight: bold; }")),
      m_dm(dm), ADOQuery1(dm.ADOCn1, QStringLiteral("ADOQuery1"))
{
    QVBoxLayout *body = this->body();
    epLabel1 = ui::label(this, QStringLiteral("epLabel1"), QStringLiteral("考点："));
    body->addWidget(epLabel1);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    QFont font16 = font();
    font16.setPixelSize(16);
    ListBox1 = new QListWidget(splitter);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFont(font16);
    Re = new ui::DbRichView(splitter);
    Re->setObjectName(QStringLiteral("Re"));
    splitter->addWidget(ListBox1);
    splitter->addWidget(Re);
    // compact() selects the narrower split, which matches the smaller window size.
    splitter->setSizes(compact() ? QList<int>{185, 469} : QList<int>{401, 500});
    splitter->setStretchFactor(1, 1);
    body->addWidget(splitter, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *close = ui::textButton(this, QStringLiteral("epEfTrBtn1"), QStringLiteral("关  闭"));
    buttons->addWidget(close);
    body->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { ListBox1Click(); });
}

bool TfrmAnswFagui::LoadPoints(const QString &questionId)
{
    const std::optional<QStringList> ids = QuestionPointIds(m_dm, questionId);
    if (!ids)
        return false;
    m_listbox = *ids;
    // A question that is found but has all ten fields empty also gives false.
    return !m_listbox.isEmpty();
}

void TfrmAnswFagui::showEvent(QShowEvent *event)
{
    ui::ProgramWindow::showEvent(event);
    // FormShow runs only on the first show, so showing the window again does not requery or reset
    // the selection.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmAnswFagui::FormShow()
{
    // There is one placeholder per stored id: three ids give "?,?,?", and params binds the ids in
    // the same order.
    const QString marks = QStringList(m_listbox.size(), QStringLiteral("?")).join(QLatin1Char(','));
    QVariantList params;
    for (const QString &id : m_listbox)
        params << id;
    ADOQuery1.close();
    ADOQuery1.setQuery(QStringLiteral("SELECT id, n, sn FROM tab_rule WHERE ftid IN (%1)").arg(marks), params);
    ADOQuery1.open();
    Re->bind(&ADOQuery1, QStringLiteral("n"));
    // The blocker lasts to the end of this method, so neither the clearing nor setCurrentRow(0)
    // calls ListBox1Click; the header and the record are set explicitly instead.
    const QSignalBlocker quiet(ListBox1);
    ListBox1->clear();
    for (int row = 0; row < ADOQuery1.recordCount(); ++row)
        ListBox1->addItem(ADOQuery1.valueAt(row, 2).toString());
    if (ADOQuery1.isEmpty())
        return;
    showGroupOf(ADOQuery1.valueAt(0, 0).toString());
    ListBox1->setCurrentRow(0);
    ADOQuery1.first();
}

void TfrmAnswFagui::ListBox1Click()
{
    const int row = ListBox1->currentRow();
    if (row < 0 || !ADOQuery1.active())
        return;
    // Record numbers start at 1 and list rows start at 0.
    ADOQuery1.setRecNo(row + 1);
    // The header names the group of the first point that bears this title.
    const QString groupId = m_dm.ADOCn1
                                .scalar(QStringLiteral("SELECT id FROM tab_rule WHERE sn=? ORDER BY rowid LIMIT 1"),
                                        {ListBox1->item(row)->text()})
                                .toString();
    showGroupOf(groupId);
}

void TfrmAnswFagui::showGroupOf(const QString &groupId)
{
    const QVariant name = m_dm.ADOCn1.scalar(QStringLiteral("SELECT n FROM tab_fgmc WHERE id=? LIMIT 1"), {groupId});
    // With no matching outline entry, the header keeps its previous text.
    if (!name.isNull())
        epLabel1->setText(name.toString());
}

} // namespace knowledge
