#pragma once

#include <QSize>
#include <QString>

class QPainter;

// The drawing functions, one family per source file. Each paints the whole of a picture of the given size with
// the painter's origin at its top-left corner; the catalog makes the image, saves it and knows the file names.
namespace art {

// ButtonArt.cpp: the question board's number buttons and the type board's buttons.
enum class NumberButton
{
    Up,
    Down,
    Over,
    Right,
    Wrong,
    DownRight,
    DownWrong
};
void paintNumberButton(QPainter &p, QSize size, NumberButton state);
void paintTypeButton(QPainter &p, QSize size, bool pressed);
// The answer pad's round option buttons; the pad draws the letter on top.
void paintOptionButton(QPainter &p, QSize size, bool pressed);

// DialogArt.cpp: the message dialog.
enum class DialogIcon
{
    Info,
    Warning,
    Error
};
void paintDialogBack(QPainter &p, QSize size);
void paintDialogTitle(QPainter &p, QSize size);
void paintDialogIcon(QPainter &p, QSize size, DialogIcon icon);

// AboutArt.cpp: the about box.
void paintAbout(QPainter &p, QSize size);

// ToolArt.cpp: the study tools' windows: the plan, and the log and chart windows' backdrop with a title band.
void paintPlanBack(QPainter &p, QSize size);
void paintToolBack(QPainter &p, QSize size, const QString &title);
void paintCheckBox(QPainter &p, QSize size, bool checked);

// AppIcon.cpp: the program's icon, square.
void paintAppIcon(QPainter &p, QSize size);

// MenuArt.cpp: the full-screen main menu's background and title.
void paintMenuBack(QPainter &p, QSize size);
void paintMenuTitle(QPainter &p, QSize size);

// MenuIcons.cpp: the menu's pictograms, all on the same rounded tile.
enum class MenuIcon
{
    Practice,
    Exam,
    Points,
    History,
    Plan,
    Settings,
    Log,
    Chart,
    Upgrade,
    Music,
    Clock,
    Law,
    Shop,
    Help,
    About,
    Quit,
};
void paintMenuIcon(QPainter &p, QSize size, MenuIcon icon);

} // namespace art
