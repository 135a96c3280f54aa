/*
 * Command-line tool that passes its one argument, an output directory, to music::writeMelodies and
 * prints each error returned; it exits with 2 on wrong usage, 1 on any error, otherwise 0.
 */
#include "platform/music/Melodies.h"

#include <QCoreApplication>

#include <cstdio>

// examdesk-melodies OUTDIR: writes the background melodies, 乐曲01.mid .. 乐曲06.mid, into OUTDIR.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: examdesk-melodies OUTDIR\n");
        return 2;
    }
    const QStringList errors = music::writeMelodies(args.at(1));
    for (const QString &error : errors)
        std::fprintf(stderr, "examdesk-melodies: %s\n", qPrintable(error));
    return errors.isEmpty() ? 0 : 1;
}
