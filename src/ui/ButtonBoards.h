#pragma once

#include <QPixmap>
#include <QWidget>

#include <vector>

class QButtonGroup;
class QGridLayout;

namespace ui {

class PictureButton;

// A radio group of picture buttons, one pressed at a time, in a fixed number of columns: the question board
// (fcBG_th, numbers "1".."20" in 5 columns; the exam's strip has 100) and the type board (fcBG_tx, 2 columns).
// selected(index) fires on every change of the pressed button, and press() always makes it fire.
class ButtonBoard : public QWidget
{
    Q_OBJECT

public:
    ButtonBoard(const QString &objectName, int columns, QSize buttonSize, QWidget *parent = nullptr);

    PictureButton *addButton(const QString &caption, int tag, const QPixmap &normal, const QPixmap &pressed);
    void clear();
    // The gap between two rows of buttons (3 px unless set).
    void setRowGap(int pixels);
    int count() const { return int(m_buttons.size()); }
    PictureButton *button(int index) const { return m_buttons.at(size_t(index)); }
    // -1 when none is pressed.
    int selectedIndex() const { return m_selected; }
    int indexOfTag(int tag) const;

    // Presses a button; when it is pressed already it is released first, so the selection always fires.
    void press(int index);
    // Releases every button without firing.
    void releaseAll();

signals:
    void selected(int index, int previous);

private:
    void onClicked(int index);

    QGridLayout *m_grid;
    int m_columns;
    QSize m_buttonSize;
    std::vector<PictureButton *> m_buttons;
    int m_selected = -1;
};

} // namespace ui
