#pragma once

#include <QDialog>

class QPushButton;

namespace app {

// The product's about picture with a close button.
class TFrmAbout : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrmAbout)

public:
    explicit TFrmAbout(QWidget *parent = nullptr);

    QPushButton *epEfTrBtn1;
};

} // namespace app
