#pragma once

#include "app/MenuFile.h"

#include <QPixmap>
#include <QWidget>

class QLabel;
class QPushButton;

namespace app {

// The full-screen main menu drawn from the menu file: a banner, and the entry groups as cards in columns. Every
// entry is a button (mouse, Tab, arrow keys, Enter) that raises its command name.
class MenuSurface : public QWidget
{
    Q_OBJECT

public:
    MenuSurface(const MenuFile &menu, const QString &picDir, QWidget *parent = nullptr);

    QPushButton *entryButton(const QString &command) const;
    // A line under the menu: the day and the countdown to the examination.
    void setStatusText(const QString &text);

signals:
    void command(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<QPushButton *> m_buttons;
    QLabel *m_status = nullptr;
    QPixmap m_background;
    QPixmap m_banner;
    QString m_title;
};

} // namespace app
