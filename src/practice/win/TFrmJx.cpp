/*
 * A read-only explanation window. BindExplanation ties the rich view to the caller's dataset
 * field. ShowAnswerRecord fills a label under it with the question's answer record as HTML, read
 * from the bank by the current row's a1 and a13. Both catch std::exception, log it with qWarning
 * and leave the window usable.
 */
#include "practice/win/TFrmJx.h"

#include "bank/engine/Dataset.h"
#include "study/AnswerAnalysis.h"
#include "ui/DbRichView.h"
#include "ui/Style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace practice {

TFrmJx::TFrmJx(QWidget *parent)
    : ui::ProgramWindow(QStringLiteral("FrmJx"), QStringLiteral("解析"), QSize(598, 500), QSize(598, 500), parent)
{
    addCloseBox();
    body()->setContentsMargins(4, 4, 4, 4);
    Re = new ui::DbRichView(this);
    Re->setObjectName(QStringLiteral("Re"));
    body()->addWidget(Re, 1);
    m_record = new QLabel(this);
    m_record->setObjectName(QStringLiteral("m_record"));
    m_record->setTextFormat(Qt::RichText);
    m_record->setWordWrap(true);
    m_record->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_record->setMinimumHeight(120);
    m_record->setStyleSheet(QStringLiteral("QLabel#m_record { background: #f7fafd; border: 1px solid #9db4cc;"
                                           " border-radius: 4px; padding: 4px 6px; color: #10263d; }"));
    // The record panel stays hidden until ShowAnswerRecord runs, so a window that never calls it
    // shows only the explanation.
    m_record->hide();
    body()->addWidget(m_record);
    auto *row = new QHBoxLayout;
    row->addStretch();
    QPushButton *close = ui::textButton(this, QStringLiteral("epEfTrBtn1"), QStringLiteral("关闭"));
    row->addWidget(close);
    body()->addLayout(row);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmJx::BindExplanation(bank::Dataset *dataset, const QString &field)
{
    try {
        Re->bind(dataset, field);
    } catch (const std::exception &e) {
        qWarning("explanation: %s", e.what());
        // After a failed bind the view is left bound to no dataset.
        Re->bind(nullptr, QString());
    }
}

void TFrmJx::ShowAnswerRecord(bank::Database &db, const bank::Dataset &question)
{
    // An inactive or empty set leaves the panel hidden and reads nothing.
    if (!question.active() || question.isEmpty())
        return;
    try {
        m_record->setText(study::QuestionRecordHtml(study::ReadQuestionRecord(
            db, question.text(QStringLiteral("a1")), question.intValue(QStringLiteral("a13")))));
    } catch (const std::exception &e) {
        qWarning("answer record: %s", e.what());
        m_record->setText(QStringLiteral("无法读取本题的答题记录。"));
    }
    // The panel is shown on failure too, so the candidate sees the failure text.
    m_record->show();
}

} // namespace practice
