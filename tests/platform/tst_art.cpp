/*
 * Checks the pictures that art::writeAll creates. initTestCase writes them once into a temporary
 * folder, which every test then reads. The tests require each expected file to load at its size,
 * with the BMPs at 24 bits per pixel. They also require the seven number-button states to differ
 * pairwise and the dialog icons to have transparent corners around an opaque symbol.
 */
#include "common/TestMain.h"
#include "platform/art/ArtCatalog.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// One picture's file name and its required size in pixels.
struct Expected
{
    const char *name;
    QSize size;
};

// The names and sizes the windows load from pic/; a picture renamed or resized here breaks a window there.
const Expected expected[] = {
    {"qorvup.bmp", {40, 28}},          {"qorvdw.bmp", {40, 28}},           {"qorvover.bmp", {40, 28}},
    {"qorvyes.bmp", {40, 28}},         {"qorvno.bmp", {40, 28}},           {"qorvdw_r.bmp", {40, 28}},
    {"qorvdw_w.bmp", {40, 28}},        {"qorvtxup.bmp", {110, 28}},        {"qorvtxdw.bmp", {110, 28}},
    {"dlg_back.bmp", {399, 108}},      {"dlg_title.bmp", {399, 25}},       {"dlg_info.png", {32, 32}},
    {"dlg_warn.png", {32, 32}},        {"dlg_error.png", {32, 32}},        {"about.bmp", {395, 270}},
    {"plan_back.bmp", {460, 250}},     {"rz_back800.bmp", {790, 560}},     {"rz_back1024.bmp", {934, 611}},
    {"chart_back800.bmp", {790, 472}}, {"chart_back1024.bmp", {934, 600}}, {"check_off.png", {13, 13}},
    {"check_on.png", {13, 13}},        {"menu_back.png", {1280, 800}},     {"menu_title.png", {900, 90}},
    {"icon_practice.png", {48, 48}},   {"icon_exam.png", {48, 48}},        {"icon_points.png", {48, 48}},
    {"icon_history.png", {48, 48}},    {"icon_plan.png", {48, 48}},        {"icon_settings.png", {48, 48}},
    {"icon_log.png", {48, 48}},        {"icon_chart.png", {48, 48}},       {"icon_upgrade.png", {48, 48}},
    {"icon_music.png", {48, 48}},      {"icon_clock.png", {48, 48}},       {"icon_law.png", {48, 48}},
    {"icon_shop.png", {48, 48}},       {"icon_help.png", {48, 48}},        {"icon_about.png", {48, 48}},
    {"icon_quit.png", {48, 48}},
};

// Bits per pixel from a BMP's info header: the pictures are meant to be plain 24-bit files.
int bmpBitsPerPixel(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Reads the 14-byte BMP file header followed by the start of the info header.
    const QByteArray head = f.read(30);
    if (head.size() < 30 || !head.startsWith("BM"))
        return -1;
    // Bytes 28 and 29 hold the bit count, little-endian. The function returns -1 if the file
    // cannot be opened, is shorter than 30 bytes or lacks the "BM" signature.
    return quint8(head[28]) | quint8(head[29]) << 8;
}

} // namespace

class TestArt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QStringList errors = art::writeAll(m_dir.path());
        // Any errors are joined one per line into the failure message.
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
    }

    void everyPictureHasItsSize()
    {
        for (const Expected &e : expected) {
            const QString path = m_dir.filePath(QLatin1String(e.name));
            const QImage image(path);
            QVERIFY2(!image.isNull(), e.name);
            QCOMPARE(image.size(), e.size);
            // Only the .bmp files are checked for 24 bits per pixel.
            if (path.endsWith(QLatin1String(".bmp")))
                QCOMPARE(bmpBitsPerPixel(path), 24);
        }
    }

    // The question board tells a button's state only by its picture, so no two states may look alike.
    void numberButtonsDifferPairwise()
    {
        const char *names[] = {"qorvup.bmp", "qorvdw.bmp",   "qorvover.bmp", "qorvyes.bmp",
                               "qorvno.bmp", "qorvdw_r.bmp", "qorvdw_w.bmp"};
        QList<QImage> images;
        for (const char *name : names)
            images << QImage(m_dir.filePath(QLatin1String(name))).convertToFormat(QImage::Format_RGB32);
        for (qsizetype i = 0; i < images.size(); ++i) {
            // j starts at i + 1, so each pair is compared once: the 7 names give 21 pairs.
            for (qsizetype j = i + 1; j < images.size(); ++j)
                QVERIFY2(images[i] != images[j], qPrintable(QStringLiteral("%1 = %2").arg(names[i], names[j])));
        }
    }

    // The dialog puts its icons on a gradient, so only the symbol may cover it.
    void dialogIconsHaveTransparentCorners()
    {
        for (const char *name : {"dlg_info.png", "dlg_warn.png", "dlg_error.png"}) {
            const QImage icon = QImage(m_dir.filePath(QLatin1String(name))).convertToFormat(QImage::Format_ARGB32);
            QVERIFY2(icon.hasAlphaChannel(), name);
            const int r = icon.width() - 1;
            const int b = icon.height() - 1;
            for (const QPoint corner : {QPoint(0, 0), QPoint(r, 0), QPoint(0, b), QPoint(r, b)})
                QVERIFY2(qAlpha(icon.pixel(corner)) == 0, name);
            // The pixel 4 below the centre, (16, 20) on a 32 x 32 icon, must be fully opaque
            // because the symbol covers it.
            QCOMPARE(qAlpha(icon.pixel(icon.width() / 2, icon.height() / 2 + 4)), 255);
        }
    }

private:
    // Holds the pictures for all tests and deletes them when the test object is destroyed.
    QTemporaryDir m_dir;
};

EXAMDESK_TEST_MAIN(TestArt)
#include "tst_art.moc"
