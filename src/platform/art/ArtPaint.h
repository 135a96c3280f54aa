#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QStringList>

class QPainter;

// What every family of pictures shares: the palette, the two Chinese fonts and a few painting helpers. Keeping the
// colours in one place is what makes the buttons, dialogs, about box and menu look like one program.
namespace art {

namespace palette {
// The message dialog's form colour (13743256 as the old program stored it, BGR 0xD1B598); the dialog background
// fades into it so the buttons below the picture sit on the same colour.
inline constexpr QRgb dialog = qRgb(152, 181, 209);
// The progress window's colour (14930369, BGR 0xE3D0C1).
inline constexpr QRgb progress = qRgb(193, 208, 227);
inline constexpr QRgb paper = qRgb(240, 245, 250);
inline constexpr QRgb ink = qRgb(28, 48, 72);      // body text on light backgrounds
inline constexpr QRgb navy = qRgb(36, 80, 126);    // title bars and banners, under white text
inline constexpr QRgb navyDeep = qRgb(24, 56, 92); // the lower end of the navy gradients
inline constexpr QRgb blue = qRgb(58, 128, 200);   // information, study entries
inline constexpr QRgb green = qRgb(76, 160, 70);   // right answers
inline constexpr QRgb red = qRgb(200, 70, 62);     // wrong answers, errors
inline constexpr QRgb amber = qRgb(240, 164, 40);  // warnings, the emblem
} // namespace palette

// The program's fonts (platform/Fonts.h) by pixel size, so a picture looks the same whatever the screen's DPI is
// when it is drawn.
QFont songFont(int pixelSize);
QFont heiFont(int pixelSize, bool bold = false);

// The program's font families that this system does not have; Qt would silently draw with another font.
QStringList missingFonts();

QColor mix(const QColor &a, const QColor &b, qreal t);
QLinearGradient verticalGradient(const QRectF &r, const QColor &top, const QColor &bottom);

// A round-capped pen for pictograms.
QPen strokePen(const QColor &c, qreal width);

// Text as a path with its left end of the baseline at (x, baseline); paths take gradients and shadows.
QPainterPath textPath(const QFont &font, const QString &text, qreal x, qreal baseline);
// The horizontal advance of text, to centre it.
qreal textWidth(const QFont &font, const QString &text);

// A soft shadow of a shape: the path filled into a scratch image, blurred, and drawn offset under the shape.
void drawSoftShadow(QPainter &p, const QPainterPath &shape, const QPointF &offset, int radius, const QColor &colour);

// Three passes of a box blur over a premultiplied image, close enough to a Gaussian for shadows.
void blur(QImage &image, int radius);

} // namespace art
