#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// The look the study tools' windows share: the program's form colours, flat buttons with a light edge, labels
// on pictures.
namespace tools::style {

// The forms' background (14930369) and the bevel frames' colour (11018526), as style-sheet colours.
QString formColour();
QString bevelColour();

// A flat push button in the tools' style, with its designer name.
QPushButton *button(const QString &name, const QString &caption, QWidget *parent);
// A label with a transparent background and its designer name.
QLabel *label(const QString &name, const QString &text, QWidget *parent);
// A label drawn raised, as the old 3-D labels were: the text with a light shadow below and to the right.
QLabel *raisedLabel(const QString &name, const QString &text, int pixelSize, QWidget *parent);
// A picture of the program's pic/ folder filling the given widget; nothing when it is missing.
QLabel *picture(const QString &name, const QString &file, QWidget *parent);
// The style sheet of the check boxes, radio buttons and group boxes on the tools' forms.
QString controlsSheet();

} // namespace tools::style
