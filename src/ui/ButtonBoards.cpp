/*
 * Lays out picture buttons row by row in a grid with a fixed column count and keeps them in
 * m_buttons in the order they were added. m_selected records which button is checked. A user click
 * (onClicked) and press() both uncheck the previous button, check the new one and emit
 * selected(index, previous). releaseAll() and clear() reset the selection to -1 without emitting
 * anything.
 */
#include "ui/ButtonBoards.h"

#include "ui/PictureButton.h"

#include <QGridLayout>

namespace ui {

ButtonBoard::ButtonBoard(const QString &objectName, int columns, QSize buttonSize, QWidget *parent)
    : QWidget(parent), m_columns(columns), m_buttonSize(buttonSize)
{
    setObjectName(objectName);
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(3);
    m_grid->setVerticalSpacing(3);
}

PictureButton *ButtonBoard::addButton(const QString &caption, int tag, const QPixmap &normal, const QPixmap &pressed)
{
    // The index is the position the new button takes in m_buttons. Its object name is 1-based, so
    // the third button of "fcBG_th" is named "fcBG_th_3".
    const int index = count();
    auto *b = new PictureButton(caption, this);
    b->setObjectName(objectName() + QLatin1Char('_') + QString::number(index + 1));
    b->setCheckable(true);
    b->setTag(tag);
    b->setPictures(normal, pressed);
    b->setFixedSize(m_buttonSize);
    // The index is captured by value; it stays correct because clear() always empties the whole
    // board and numbering restarts at 0.
    connect(b, &QAbstractButton::clicked, this, [this, index] { onClicked(index); });
    // Buttons fill the grid row-major: with 5 columns, index 7 goes to row 1, column 2.
    m_grid->addWidget(b, index / m_columns, index % m_columns);
    m_buttons.push_back(b);
    return b;
}

void ButtonBoard::setRowGap(int pixels)
{
    m_grid->setVerticalSpacing(pixels);
}

void ButtonBoard::clear()
{
    // Deleting each button also removes it from the grid, and its click connection goes with it.
    for (PictureButton *b : m_buttons)
        delete b;
    m_buttons.clear();
    m_selected = -1;
}

int ButtonBoard::indexOfTag(int tag) const
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->tag() == tag)
            return int(i);
    return -1;
}

void ButtonBoard::onClicked(int index)
{
    // A radio group: clicking the pressed button keeps it pressed and changes nothing.
    if (index == m_selected) {
        // A checkable button unchecks itself before clicked is emitted, so re-checking it keeps
        // the pressed look without emitting a signal.
        m_buttons[size_t(index)]->setChecked(true);
        return;
    }
    const int previous = m_selected;
    if (previous >= 0)
        m_buttons[size_t(previous)]->setChecked(false);
    m_buttons[size_t(index)]->setChecked(true);
    m_selected = index;
    emit selected(index, previous);
}

// An index outside the board is ignored silently. Pressing the already-selected button is not
// short-circuited here, so it still emits selected(i, i).
void ButtonBoard::press(int index)
{
    if (index < 0 || index >= count())
        return;
    const int previous = m_selected;
    if (previous >= 0)
        m_buttons[size_t(previous)]->setChecked(false);
    m_buttons[size_t(index)]->setChecked(true);
    m_selected = index;
    emit selected(index, previous);
}

void ButtonBoard::releaseAll()
{
    for (PictureButton *b : m_buttons)
        b->setChecked(false);
    m_selected = -1;
}

} // namespace ui
