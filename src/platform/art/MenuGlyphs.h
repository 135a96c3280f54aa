#pragma once

class QColor;
class QPainter;

// One function per menu pictogram, drawn in white on the 48-unit grid over a tile whose dark colour is `cut`.
namespace art::glyphs {

void practice(QPainter &p, const QColor &cut);
void exam(QPainter &p, const QColor &cut);
void points(QPainter &p, const QColor &cut);
void history(QPainter &p, const QColor &cut);
void plan(QPainter &p, const QColor &cut);
void logbook(QPainter &p, const QColor &cut);
void chart(QPainter &p, const QColor &cut);
void clock(QPainter &p, const QColor &cut);
void settings(QPainter &p, const QColor &cut);
void upgrade(QPainter &p, const QColor &cut);
void music(QPainter &p, const QColor &cut);
void law(QPainter &p, const QColor &cut);
void shop(QPainter &p, const QColor &cut);
void help(QPainter &p, const QColor &cut);
void about(QPainter &p, const QColor &cut);
void quit(QPainter &p, const QColor &cut);

} // namespace art::glyphs
