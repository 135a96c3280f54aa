#include "platform/art/ArtCatalog.h"
#include "platform/art/ArtPaint.h"

#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

// examdesk-art OUTDIR: draws every picture of the program's pic/ folder into OUTDIR.
// examdesk-art --icons OUTDIR: draws the program's icon for the desktop's icon theme into OUTDIR/NxN/apps.
// It runs during the build, often without a display, so it always uses the offscreen platform.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const bool icons = args.size() == 3 && args.at(1) == QLatin1String("--icons");
    if (args.size() != 2 && !icons) {
        std::fprintf(stderr, "usage: examdesk-art [--icons] OUTDIR\n");
        return 2;
    }
    // A missing font is not fatal, but Qt would quietly substitute another and the Chinese text would change look.
    for (const QString &family : art::missingFonts())
        std::fprintf(stderr, "examdesk-art: warning: font family \"%s\" is not installed\n", qPrintable(family));
    const QStringList errors = icons ? art::writeThemeIcons(args.at(2)) : art::writeAll(args.at(1));
    for (const QString &error : errors)
        std::fprintf(stderr, "examdesk-art: %s\n", qPrintable(error));
    return errors.isEmpty() ? 0 : 1;
}
