/*
 * Paints a button from two pixmaps the owner sets, the normal one and the pressed one, and draws
 * the caption centred over the picture in one of two colours. Being down or checked counts as
 * pressed, and selects both the pressed picture and the pressed caption colour. Enter and leave
 * events only record hover, so that paintEvent can draw an outline.
 */
#include "ui/PictureButton.h"

#include <QPainter>

namespace ui {

PictureButton::PictureButton(const QString &caption, QWidget *parent) : QAbstractButton(parent)
{
    setText(caption);
    setCursor(Qt::PointingHandCursor);
    // Clicking this button never takes keyboard focus from another widget.
    setFocusPolicy(Qt::NoFocus);
}

void PictureButton::setPictures(const QPixmap &normal, const QPixmap &pressed)
{
    m_normal = normal;
    m_pressed = pressed;
    update();
}

void PictureButton::setCaptionColor(const QColor &normal, const QColor &pressed)
{
    m_text = normal;
    m_pressedText = pressed;
    update();
}

QSize PictureButton::sizeHint() const
{
    // When no normal picture is set, the size hint falls back to 40 x 28. Otherwise the button
    // asks for the picture's own size.
    return m_normal.isNull() ? QSize(40, 28) : m_normal.size();
}

void PictureButton::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool down = isDown() || isChecked();
    const QPixmap &picture = down ? m_pressed : m_normal;
    // A disabled button draws its picture at 45% opacity. The caption sets its own opacity further
    // down.
    if (!isEnabled())
        p.setOpacity(0.45);
    if (!picture.isNull())
        p.drawPixmap(rect(), picture);
    else
        p.fillRect(rect(), down ? QColor(170, 192, 216) : QColor(232, 239, 247));
    // The outline is drawn one pixel inside the right and bottom edges, so that it stays within
    // the button.
    if (m_hover && isEnabled() && !down) {
        p.setPen(QPen(QColor(46, 124, 206), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (!text().isEmpty()) {
        p.setOpacity(isEnabled() ? 1.0 : 0.5);
        p.setPen(down ? m_pressedText : m_text);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
}

} // namespace ui
