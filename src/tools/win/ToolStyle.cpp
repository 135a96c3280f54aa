/*
 * Helpers that create widgets already named and styled for the tools' forms, plus the two form
 * colours and a shared style sheet. Each factory sets the object name and gives the widget a
 * parent, so Qt's parent ownership deletes it with its form. The button carries its own sheet,
 * while controlsSheet is meant to be appended to a dialog's sheet so group boxes, radio buttons
 * and check boxes beneath it take that look. Colours pass through ui::cssFromBgr to become
 * style-sheet colour text.
 */
#include "tools/win/ToolStyle.h"

#include "ui/Pictures.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPushButton>

namespace tools::style {

QString formColour()
{
    return ui::cssFromBgr(14930369);
}

QString bevelColour()
{
    return ui::cssFromBgr(11018526);
}

QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    // Each state gets its own rule: hover lightens the gradient and blues the text, pressed
    // flattens it, focus thickens the border to 2px, and disabled greys text, border and fill.
    // Being the widget's own sheet, these rules win over a parent's sheet where they conflict.
    b->setStyleSheet(QStringLiteral(
        "QPushButton { border: 1px solid #5a7fa8; border-radius: 4px; color: #10263d; padding: 0 6px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #c9d9ea); }"
        "QPushButton:hover { color: #0040c0; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff,"
        " stop:1 #dbe8f6); }"
        "QPushButton:pressed { background: #aac3de; }"
        "QPushButton:focus { border: 2px solid #2b5d95; }"
        "QPushButton:disabled { color: #8a98a8; border-color: #a8b8c8; background: #e4eaf0; }"));
    return b;
}

QLabel *label(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    // The attribute and the transparent background together let a picture or form colour behind
    // the label show through.
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setStyleSheet(QStringLiteral("background: transparent; color: #10263d;"));
    return l;
}

QLabel *raisedLabel(const QString &name, const QString &text, int pixelSize, QWidget *parent)
{
    // Built on label so it keeps the transparent background and text colour; the pixel size keeps
    // the text height fixed in the absolute-position layouts.
    QLabel *l = label(name, text, parent);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setBold(true);
    l->setFont(f);
    auto *shadow = new QGraphicsDropShadowEffect(l);
    shadow->setOffset(1.5, 1.5);
    // A zero blur gives a hard-edged copy of the text, offset 1.5 px down and right, in white at
    // alpha 220 of 255. The label is the effect's parent and setGraphicsEffect takes it over.
    shadow->setBlurRadius(0);
    shadow->setColor(QColor(255, 255, 255, 220));
    l->setGraphicsEffect(shadow);
    return l;
}

QLabel *picture(const QString &name, const QString &file, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    // Scaled contents stretch the pixmap to whatever geometry the caller gives the label; a null
    // pixmap leaves it blank.
    l->setScaledContents(true);
    l->setPixmap(ui::picture(file));
    return l;
}

QString controlsSheet()
{
    // %1 is the group-box border, %2 and %3 the unchecked and checked box images. The
    // multi-argument arg fills all three in one pass, so a '%' inside a path is not substituted
    // again. margin-top leaves room for the title drawn in the margin, and the checked-disabled
    // rule greys the radio dot.
    return QStringLiteral("QGroupBox { border: 1px solid %1; border-radius: 4px; margin-top: 9px; color: #10263d;"
                          " background: rgba(255,255,255,90); }"
                          "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; }"
                          "QRadioButton, QCheckBox { background: transparent; color: #10263d; spacing: 5px; }"
                          "QRadioButton::indicator { width: 12px; height: 12px; border: 1px solid #5a7fa8;"
                          " border-radius: 7px; background: white; }"
                          "QRadioButton::indicator:checked { background: qradialgradient(cx:0.5, cy:0.5, radius:0.5,"
                          " fx:0.5, fy:0.5, stop:0 #2b5d95, stop:0.5 #2b5d95, stop:0.6 white, stop:1 white); }"
                          "QRadioButton::indicator:disabled { border-color: #a8b8c8; background: #eef2f6; }"
                          "QCheckBox::indicator { width: 13px; height: 13px; image: url(%2); }"
                          "QCheckBox::indicator:checked { image: url(%3); }"
                          "QRadioButton::indicator:checked:disabled { background: qradialgradient(cx:0.5, cy:0.5,"
                          " radius:0.5, fx:0.5, fy:0.5, stop:0 #8aa0b8, stop:0.5 #8aa0b8, stop:0.6 #eef2f6,"
                          " stop:1 #eef2f6); }"
                          "QRadioButton:disabled, QCheckBox:disabled, QGroupBox:disabled { color: #6d7d8e; }")
        .arg(bevelColour(), ui::picturePath(QStringLiteral("check_off.png")),
             ui::picturePath(QStringLiteral("check_on.png")));
}

} // namespace tools::style
