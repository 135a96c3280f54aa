#include "practice/win/TFrmJx.h"

#include "ui/DbRichView.h"
#include "ui/Style.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace practice {

TFrmJx::TFrmJx(QWidget *parent)
    : ui::ProgramWindow(QStringLiteral("FrmJx"), QStringLiteral("解析"), QSize(598, 385), QSize(598, 385), parent)
{
    addCloseBox();
    body()->setContentsMargins(4, 4, 4, 4);
    Re = new ui::DbRichView(this);
    Re->setObjectName(QStringLiteral("Re"));
    body()->addWidget(Re, 1);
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
        Re->bind(nullptr, QString());
    }
}

} // namespace practice
