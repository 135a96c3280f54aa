#include "practice/win/TFrmJx.h"

#include "ui/DbRichView.h"
#include "ui/Style.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace practice {

TFrmJx::TFrmJx(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmJx"));
    setWindowTitle(QStringLiteral("解析"));
    setProperty("examdeskWindow", true);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(ui::windowStyleSheet());
    setFixedSize(596, 359);
    Re = new ui::DbRichView(this);
    Re->setObjectName(QStringLiteral("Re"));
    Re->setGeometry(4, 4, 588, 317);
    QPushButton *close = ui::textButton(this, QStringLiteral("epEfTrBtn1"), QStringLiteral("关闭"));
    close->setGeometry(508, 327, 84, 26);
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
