/*
 * A fixed-size note window whose memo BindNote ties to a dataset field. The note is written back
 * once, on the first of closeEvent or done, inside a transaction. A failed write cancels the row
 * edit and is reported, and the window still closes.
 */
#include "practice/win/TFrmBj.h"

#include "bank/domain/ProgramValues.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Dataset.h"
#include "ui/DbRichView.h"
#include "ui/ErrorText.h"
#include "ui/Style.h"
#include "ui/TFrmDlg.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace practice {

TFrmBj::TFrmBj(bank::TDM1 &dm, QWidget *parent)
    : ui::ProgramWindow(QStringLiteral("FrmBj"), QStringLiteral("笔记"), QSize(394, 379), QSize(394, 379), parent),
      m_dm(dm)
{
    addCloseBox();
    body()->setContentsMargins(6, 6, 6, 6);
    DBMemo1 = new ui::DbMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    body()->addWidget(DBMemo1, 1);
    // The system's input method stays as the candidate set it up.
    auto *row = new QHBoxLayout;
    row->addStretch();
    QPushButton *close = ui::textButton(this, QStringLiteral("epEfTrBtn1"), QStringLiteral("关  闭"));
    row->addWidget(close);
    body()->addLayout(row);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmBj::BindNote(bank::Dataset *dataset, const QString &field)
{
    dataset->edit();
    DBMemo1->bind(dataset, field);
    DBMemo1->setFocus();
}

void TFrmBj::closeEvent(QCloseEvent *event)
{
    FormCloseQuery();
    event->accept();
}

void TFrmBj::done(int result)
{
    FormCloseQuery();
    QDialog::done(result);
}

void TFrmBj::FormCloseQuery()
{
    // A close can pass through both closeEvent and done; m_saved keeps the write to one.
    if (m_saved)
        return;
    m_saved = true;
    bank::Dataset *dataset = DBMemo1->dataset();
    // hasContent is taken before the dataset checks, so it is set even when nothing can be saved.
    m_hasContent = !DBMemo1->toPlainText().trimmed().isEmpty();
    if (!dataset || !dataset->active())
        return;
    try {
        bank::Transaction tx(m_dm.ADOCn1);
        dataset->edit();
        // The memo's whole text is written back whether or not it changed.
        dataset->setValue(DBMemo1->field(), DBMemo1->toPlainText());
        dataset->post();
        tx.commit();
    } catch (const std::exception &e) {
        // The row leaves edit state, and the message tells the candidate that the note was not
        // saved.
        dataset->cancel();
        ui::showError(this, e, QStringLiteral("笔记没有保存。"));
    }
}

} // namespace practice
