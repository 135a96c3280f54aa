#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <span>

class QPainter;

// The pictures the program loads from its pic/ folder. They are drawn at build time by examdesk-art rather than
// kept as binary files, so a colour change is a one-line edit and every picture follows the same palette.
namespace art {

struct Picture
{
    const char *fileName; // the extension chooses the format: .bmp is 24-bit without alpha, .png keeps alpha
    QSize size;
    void (*paint)(QPainter &p, QSize size);
};

// Every picture, in the order they are written.
std::span<const Picture> pictures();

// One picture drawn into an image of its size: RGB32 for .bmp, premultiplied ARGB starting transparent for .png.
QImage render(const Picture &picture);

// Draws every picture into dir, creating it when needed. Returns one message per failure, empty when all saved.
QStringList writeAll(const QString &dir);

// The program's icon in the sizes a desktop's icon theme looks for, as dir/NxN/apps/examdesk.png (the layout of
// the hicolor theme). Returns one message per failure, empty when all saved.
QStringList writeThemeIcons(const QString &dir);

} // namespace art
