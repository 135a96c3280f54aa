#include "app/TFrmAbout.h"

#include "app/ProductInfo.h"
#include "ui/Pictures.h"

#include <QLabel>
#include <QPushButton>

namespace app {

TFrmAbout::TFrmAbout(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FrmAbout"));
    setWindowTitle(QStringLiteral("关于"));
    setFixedSize(395, 266);
    setStyleSheet(QStringLiteral("app--TFrmAbout { background: white; }"));
    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image2"));
    image->setGeometry(0, 0, 395, 270);
    const QPixmap about = ui::picture(QStringLiteral("about.bmp"));
    if (about.isNull()) {
        image->setText(productName());
        image->setAlignment(Qt::AlignCenter);
    } else {
        image->setPixmap(about);
    }
    epEfTrBtn1 = new QPushButton(QStringLiteral("关 闭"), this);
    epEfTrBtn1->setObjectName(QStringLiteral("epEfTrBtn1"));
    epEfTrBtn1->setGeometry(312, 202, 75, 25);
    epEfTrBtn1->setFlat(true);
    epEfTrBtn1->setCursor(Qt::PointingHandCursor);
    epEfTrBtn1->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: black; }"
                                             "QPushButton:hover { color: #0040c0; text-decoration: underline; }"));
    connect(epEfTrBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace app
