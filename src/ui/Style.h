#pragma once

#include <QString>

class QFrame;
class QLCDNumber;
class QLabel;
class QPushButton;
class QTableView;
class QWidget;

namespace ui {

// The look every window of the program shares: light blue-grey surfaces with a navy frame, boards as rounded
// white panels with a heading, and text buttons whose disabled state is grey text (rgb 128,128,128), enabled
// black with blue hover text. Windows take the sheet once; the helpers tag widgets so the sheet finds them.
QString windowStyleSheet();

// A text button of the windows' button rows (the "epEfTrBtn" kind).
QPushButton *textButton(QWidget *parent, const QString &objectName, const QString &caption);
// A small flat button (the group line's "<-上一组" / "下一组->").
QPushButton *flatButton(QWidget *parent, const QString &objectName, const QString &caption);
// A rounded panel with a heading label; returns the panel. The heading's objectName is headingName.
QFrame *board(QWidget *parent, const QString &objectName, const QString &headingName, const QString &heading);
// A number panel of the side boards (the browser's totals, the history's counters): light digits on navy.
QLCDNumber *numberPanel(QWidget *parent, const QString &objectName, int digits);
// A read-only grid of whole rows in the program's look: one row selected at a time, alternating colours, centred
// column titles, no row headers; rows a little lower in the compact layout.
void setUpGrid(QTableView *grid, bool compact);
// A label with an objectName, for the texts the windows set.
QLabel *label(QWidget *parent, const QString &objectName, const QString &text = QString());
// A frameless window's own title strip: the caption on the program's navy bar. Dragging it moves the window; with
// closeBox it carries a close button at its right end that closes the window.
QWidget *titleStrip(QWidget *window, const QString &caption, bool closeBox = false);

} // namespace ui
