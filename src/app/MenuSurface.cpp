#include "app/MenuSurface.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

namespace {

const char *kCardStyle = "QFrame#menuCard { background: rgba(255,255,255,215); border: 1px solid rgba(70,110,160,120);"
                         " border-radius: 10px; }"
                         "QLabel#menuCardTitle { color: #1d4f86; font-weight: bold; font-size: 17px; "
                         "background: transparent; }";

const char *kEntryStyle = "QPushButton { text-align: left; padding: 4px 10px; border: 1px solid transparent;"
                          " border-radius: 6px; background: transparent; color: #1f2d3d; font-size: 16px; }"
                          "QPushButton:hover { background: rgba(43,110,190,40); border-color: rgba(43,110,190,110); }"
                          "QPushButton:focus { background: rgba(43,110,190,60); border-color: #2b6ebe; }"
                          "QPushButton:pressed { background: rgba(43,110,190,100); }";

} // namespace

MenuSurface::MenuSurface(const MenuFile &menu, const QString &picDir, QWidget *parent)
    : QWidget(parent), m_background(picDir + menu.background), m_banner(picDir + menu.banner), m_title(menu.title)
{
    setObjectName(QStringLiteral("ShockwaveFlash1"));
    setStyleSheet(QString::fromLatin1(kCardStyle));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 0, 24, 16);
    outer->addSpacing(100); // the banner is painted here
    outer->addStretch(1);
    auto *columns = new QHBoxLayout();
    columns->setSpacing(16);
    outer->addLayout(columns);
    outer->addStretch(2);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("menuStatus"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setStyleSheet(QStringLiteral("QLabel#menuStatus { color: #1d4f86; font-size: 15px; background: "
                                           "rgba(255,255,255,150); border-radius: 8px; padding: 4px 12px; }"));
    m_status->hide();
    outer->addWidget(m_status, 0, Qt::AlignHCenter);

    QList<QVBoxLayout *> columnLayouts;
    for (int c = 0; c < std::max(1, menu.columns()); ++c) {
        auto *column = new QVBoxLayout();
        column->setSpacing(12);
        columns->addLayout(column, 1);
        columnLayouts << column;
    }
    for (const MenuGroup &group : menu.groups) {
        auto *card = new QFrame(this);
        card->setObjectName(QStringLiteral("menuCard"));
        auto *cardLayout = new QVBoxLayout(card);
        cardLayout->setContentsMargins(10, 8, 10, 8);
        cardLayout->setSpacing(1);
        auto *head = new QHBoxLayout();
        auto *icon = new QLabel(card);
        const QPixmap pixmap(picDir + group.icon);
        if (!pixmap.isNull())
            icon->setPixmap(pixmap.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        icon->setStyleSheet(QStringLiteral("background: transparent;"));
        auto *title = new QLabel(group.title, card);
        title->setObjectName(QStringLiteral("menuCardTitle"));
        head->addWidget(icon);
        head->addWidget(title, 1);
        cardLayout->addLayout(head);
        for (const MenuEntry &entry : group.entries) {
            auto *button = new QPushButton(entry.caption, card);
            button->setObjectName(QStringLiteral("menu_") + entry.command);
            button->setProperty("command", entry.command);
            button->setCursor(Qt::PointingHandCursor);
            button->setStyleSheet(QString::fromLatin1(kEntryStyle));
            button->setAutoDefault(false);
            connect(button, &QPushButton::clicked, this, [this, name = entry.command] { emit command(name); });
            cardLayout->addWidget(button);
            m_buttons << button;
        }
        columnLayouts.at(group.column - 1)->addWidget(card);
    }
    for (QVBoxLayout *column : columnLayouts)
        column->addStretch(1);
    columns->setAlignment(Qt::AlignTop);
    if (!m_buttons.isEmpty())
        setFocusProxy(m_buttons.first());
}

void MenuSurface::setStatusText(const QString &text)
{
    m_status->setText(text);
    m_status->setVisible(!text.isEmpty());
}

QPushButton *MenuSurface::entryButton(const QString &command) const
{
    for (QPushButton *b : m_buttons)
        if (b->property("command").toString() == command)
            return b;
    return nullptr;
}

void MenuSurface::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_background.isNull()) {
        p.drawPixmap(rect(), m_background);
    } else {
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(222, 234, 246));
        g.setColorAt(1, QColor(170, 196, 224));
        p.fillRect(rect(), g);
    }
    const QRect bannerRect(0, 8, width(), 88);
    if (!m_banner.isNull()) {
        const QPixmap scaled =
            m_banner.scaled(bannerRect.size() - QSize(48, 0), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawPixmap(bannerRect.center() - scaled.rect().center(), scaled);
    } else {
        QFont f = font();
        f.setPixelSize(30);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(29, 79, 134));
        p.drawText(bannerRect, Qt::AlignCenter, m_title);
    }
}

void MenuSurface::keyPressEvent(QKeyEvent *event)
{
    // Arrow keys move to the nearest entry in that direction, across cards and columns.
    QPoint direction;
    switch (event->key()) {
    case Qt::Key_Up:
        direction = {0, -1};
        break;
    case Qt::Key_Down:
        direction = {0, 1};
        break;
    case Qt::Key_Left:
        direction = {-1, 0};
        break;
    case Qt::Key_Right:
        direction = {1, 0};
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    auto *current = qobject_cast<QPushButton *>(focusWidget());
    if (!current) {
        if (!m_buttons.isEmpty())
            m_buttons.first()->setFocus();
        return;
    }
    const QPoint from = current->mapTo(this, current->rect().center());
    QPushButton *best = nullptr;
    qint64 bestScore = 0;
    for (QPushButton *b : m_buttons) {
        if (b == current)
            continue;
        const QPoint d = b->mapTo(this, b->rect().center()) - from;
        const int along = d.x() * direction.x() + d.y() * direction.y();
        if (along <= 0)
            continue;
        const int across = std::abs(d.x() * direction.y() + d.y() * direction.x());
        const qint64 score = qint64(along) + 4 * qint64(across);
        if (!best || score < bestScore) {
            best = b;
            bestScore = score;
        }
    }
    if (best)
        best->setFocus(Qt::OtherFocusReason);
}

} // namespace app
