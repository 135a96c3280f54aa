#include "platform/art/ArtPaint.h"
#include "platform/art/ArtPainters.h"
#include "platform/art/MenuGlyphs.h"

#include <QPainter>

// The main menu's pictograms: a white glyph on a rounded tile whose colour tells the menu group (study, records,
// settings, reference, quit). Glyphs are laid out on a 48-unit grid and scaled, so the icons could be drawn larger
// later without touching a coordinate.
namespace art {

namespace {

struct Tile
{
    QColor light;
    QColor dark;
};

const Tile study{QColor(96, 160, 228), QColor(40, 104, 176)};
const Tile records{QColor(72, 190, 170), QColor(28, 132, 116)};
const Tile setup{QColor(140, 152, 226), QColor(84, 96, 182)};
const Tile reference{QColor(246, 176, 80), QColor(214, 122, 34)};
const Tile leave{QColor(232, 110, 102), QColor(188, 56, 50)};

Tile tileOf(MenuIcon icon)
{
    switch (icon) {
    case MenuIcon::Practice:
    case MenuIcon::Exam:
    case MenuIcon::Points:
    case MenuIcon::History:
        return study;
    case MenuIcon::Plan:
    case MenuIcon::Log:
    case MenuIcon::Chart:
    case MenuIcon::Clock:
        return records;
    case MenuIcon::Settings:
    case MenuIcon::Upgrade:
    case MenuIcon::Music:
        return setup;
    case MenuIcon::Law:
    case MenuIcon::Shop:
    case MenuIcon::Help:
    case MenuIcon::About:
        return reference;
    case MenuIcon::Quit:
        return leave;
    }
    return study;
}

void paintTile(QPainter &p, const Tile &tile)
{
    const QRectF r(3, 2, 42, 42);
    QPainterPath shape;
    shape.addRoundedRect(r, 10, 10);
    drawSoftShadow(p, shape, QPointF(0, 1.5), 3, QColor(0, 0, 0, 70));
    p.fillPath(shape, verticalGradient(r, tile.light, tile.dark));
    QPainterPath gloss;
    gloss.addRoundedRect(r.adjusted(1, 1, -1, -r.height() / 2), 9, 9);
    p.fillPath(gloss, verticalGradient(gloss.boundingRect(), QColor(255, 255, 255, 60), QColor(255, 255, 255, 0)));
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
}

} // namespace

void paintMenuIcon(QPainter &p, QSize size, MenuIcon icon)
{
    p.save();
    p.scale(size.width() / 48.0, size.height() / 48.0);
    const Tile tile = tileOf(icon);
    paintTile(p, tile);
    const QColor cut = tile.dark;
    switch (icon) {
    case MenuIcon::Practice:
        glyphs::practice(p, cut);
        break;
    case MenuIcon::Exam:
        glyphs::exam(p, cut);
        break;
    case MenuIcon::Points:
        glyphs::points(p, cut);
        break;
    case MenuIcon::History:
        glyphs::history(p, cut);
        break;
    case MenuIcon::Plan:
        glyphs::plan(p, cut);
        break;
    case MenuIcon::Settings:
        glyphs::settings(p, cut);
        break;
    case MenuIcon::Log:
        glyphs::logbook(p, cut);
        break;
    case MenuIcon::Chart:
        glyphs::chart(p, cut);
        break;
    case MenuIcon::Upgrade:
        glyphs::upgrade(p, cut);
        break;
    case MenuIcon::Music:
        glyphs::music(p, cut);
        break;
    case MenuIcon::Clock:
        glyphs::clock(p, cut);
        break;
    case MenuIcon::Law:
        glyphs::law(p, cut);
        break;
    case MenuIcon::Shop:
        glyphs::shop(p, cut);
        break;
    case MenuIcon::Help:
        glyphs::help(p, cut);
        break;
    case MenuIcon::About:
        glyphs::about(p, cut);
        break;
    case MenuIcon::Quit:
        glyphs::quit(p, cut);
        break;
    }
    p.restore();
}

} // namespace art
