/*
 * Holds a fixed table of pictures, each a file name, a pixel size and a painter, and turns that
 * table into files. render makes an image of the picture's size, picks its pixel format and
 * starting fill from the .bmp extension, then runs the painter over it. writeAll creates the
 * folder, then renders and saves every entry in table order; a failure adds a message rather than
 * stopping the run. writeThemeIcons runs the app icon painter again at each theme size, into its
 * own subfolder. The functions share no state, so they may be called in any order.
 */
#include "platform/art/ArtCatalog.h"

#include "platform/art/ArtPaint.h"
#include "platform/art/ArtPainters.h"

#include <QDir>
#include <QPainter>

namespace art {

namespace {

// Captureless lambdas turn the parametrised painters into the table's plain function pointers.
#define NUMBER(state) [](QPainter &p, QSize s) { paintNumberButton(p, s, NumberButton::state); }
#define DIALOG_ICON(kind) [](QPainter &p, QSize s) { paintDialogIcon(p, s, DialogIcon::kind); }
#define TOOL_BACK(title) [](QPainter &p, QSize s) { paintToolBack(p, s, QStringLiteral(title)); }
#define MENU_ICON(kind) [](QPainter &p, QSize s) { paintMenuIcon(p, s, MenuIcon::kind); }

constexpr QSize numberSize(40, 28); // 20 buttons in 5 columns on the question board
constexpr QSize typeSize(110, 28);
constexpr QSize optionSize(40, 40); // the answer pad's keys A..F
constexpr QSize dialogIconSize(32, 32);
constexpr QSize menuIconSize(48, 48);

// Each entry's painter is called with that entry's own size. The macros expand to lambdas with no
// captures, which is why they convert to the struct's function pointer. One painter can serve
// several entries with different arguments: for example, both log backdrops use the same title, at
// 790x560 and at 934x611.
const Picture table[] = {
    {"qorvup.bmp", numberSize, NUMBER(Up)},
    {"qorvdw.bmp", numberSize, NUMBER(Down)},
    {"qorvover.bmp", numberSize, NUMBER(Over)},
    {"qorvyes.bmp", numberSize, NUMBER(Right)},
    {"qorvno.bmp", numberSize, NUMBER(Wrong)},
    {"qorvdw_r.bmp", numberSize, NUMBER(DownRight)},
    {"qorvdw_w.bmp", numberSize, NUMBER(DownWrong)},
    {"qorvtxup.bmp", typeSize, [](QPainter &p, QSize s) { paintTypeButton(p, s, false); }},
    {"qorvtxdw.bmp", typeSize, [](QPainter &p, QSize s) { paintTypeButton(p, s, true); }},
    {"opt_up.png", optionSize, [](QPainter &p, QSize s) { paintOptionButton(p, s, false); }},
    {"opt_dw.png", optionSize, [](QPainter &p, QSize s) { paintOptionButton(p, s, true); }},

    {"dlg_back.bmp", {399, 108}, paintDialogBack},
    {"dlg_title.bmp", {399, 25}, paintDialogTitle},
    {"dlg_info.png", dialogIconSize, DIALOG_ICON(Info)},
    {"dlg_warn.png", dialogIconSize, DIALOG_ICON(Warning)},
    {"dlg_error.png", dialogIconSize, DIALOG_ICON(Error)},

    {"about.bmp", {395, 270}, paintAbout},

    {"plan_back.bmp", {460, 250}, paintPlanBack},
    {"rz_back800.bmp", {790, 560}, TOOL_BACK("学 习 日 志")},
    {"rz_back1024.bmp", {934, 611}, TOOL_BACK("学 习 日 志")},
    {"chart_back800.bmp", {790, 472}, TOOL_BACK("成 绩 统 计 图")},
    {"chart_back1024.bmp", {934, 600}, TOOL_BACK("成 绩 统 计 图")},
    {"check_off.png", {13, 13}, [](QPainter &p, QSize s) { paintCheckBox(p, s, false); }},
    {"check_on.png", {13, 13}, [](QPainter &p, QSize s) { paintCheckBox(p, s, true); }},

    {"menu_back.png", {1280, 800}, paintMenuBack},
    {"menu_title.png", {900, 90}, paintMenuTitle},
    {"icon_practice.png", menuIconSize, MENU_ICON(Practice)},
    {"icon_exam.png", menuIconSize, MENU_ICON(Exam)},
    {"icon_points.png", menuIconSize, MENU_ICON(Points)},
    {"icon_history.png", menuIconSize, MENU_ICON(History)},
    {"icon_plan.png", menuIconSize, MENU_ICON(Plan)},
    {"icon_settings.png", menuIconSize, MENU_ICON(Settings)},
    {"icon_log.png", menuIconSize, MENU_ICON(Log)},
    {"icon_chart.png", menuIconSize, MENU_ICON(Chart)},
    {"icon_upgrade.png", menuIconSize, MENU_ICON(Upgrade)},
    {"icon_music.png", menuIconSize, MENU_ICON(Music)},
    {"icon_clock.png", menuIconSize, MENU_ICON(Clock)},
    {"icon_law.png", menuIconSize, MENU_ICON(Law)},
    {"icon_shop.png", menuIconSize, MENU_ICON(Shop)},
    {"icon_help.png", menuIconSize, MENU_ICON(Help)},
    {"icon_about.png", menuIconSize, MENU_ICON(About)},
    {"icon_quit.png", menuIconSize, MENU_ICON(Quit)},

    {"examdesk.png", {256, 256}, paintAppIcon}, // the windows' icon
};

#undef NUMBER
#undef DIALOG_ICON
#undef MENU_ICON
#undef TOOL_BACK

// The test ignores case, so a name ending in .BMP is also written as 24-bit. Any other ending, or
// none, is treated as PNG.
bool isBmp(const Picture &picture)
{
    return QString::fromLatin1(picture.fileName).endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive);
}

} // namespace

// A span over the static array; its length follows the table, so an added entry needs no count
// kept anywhere else.
std::span<const Picture> pictures()
{
    return table;
}

QImage render(const Picture &picture)
{
    const bool bmp = isBmp(picture);
    // PNG entries start transparent, so whatever a painter leaves uncovered stays see-through,
    // such as the corners around the round option keys.
    QImage image(picture.size, bmp ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    // A BMP has no alpha, so whatever a painter leaves uncovered should at least be the dialog colour, not black.
    image.fill(bmp ? QColor(palette::dialog) : QColor(Qt::transparent));
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    picture.paint(p, picture.size);
    // Ending the painter here makes sure all drawing has reached the image before it is returned.
    p.end();
    return image;
}

QStringList writeAll(const QString &dir)
{
    QStringList errors;
    // If the folder cannot be made, this single message is returned and no picture is attempted.
    if (!QDir().mkpath(dir))
        return {QStringLiteral("cannot create %1").arg(dir)};
    // A failed save is only recorded, so one file that cannot be written does not keep the rest
    // from being written.
    for (const Picture &picture : pictures()) {
        const QString path = QDir(dir).filePath(QString::fromLatin1(picture.fileName));
        const QImage image = render(picture);
        // RGB888 has no alpha channel and no padding byte, so the BMP comes out as plain 24-bit whatever the source
        // format was; that is what the old-style picture loaders expect.
        const bool saved =
            isBmp(picture) ? image.convertToFormat(QImage::Format_RGB888).save(path, "BMP") : image.save(path, "PNG");
        if (!saved)
            errors << QStringLiteral("cannot write %1").arg(path);
    }
    return errors;
}

QStringList writeThemeIcons(const QString &dir)
{
    QStringList errors;
    // Side 48, for example, gives dir/48x48/apps/examdesk.png. Below 24 pixels paintAppIcon leaves
    // out its page lines, so sizes 16 and 22 get the simpler drawing.
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(dir).arg(side);
        const Picture icon{"examdesk.png", QSize(side, side), paintAppIcon};
        // The || short-circuits: when mkpath fails, nothing is rendered, and the same write
        // message is reported.
        if (!QDir().mkpath(folder) || !render(icon).save(folder + QStringLiteral("/examdesk.png"), "PNG"))
            errors << QStringLiteral("cannot write %1/examdesk.png").arg(folder);
    }
    return errors;
}

} // namespace art
