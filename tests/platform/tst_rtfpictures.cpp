/*
 * Checks how RTF picture groups are read, shown and written back: helpers in the anonymous
 * namespace build PNG, DIB and WMF bytes by hand, wrap them in \pict groups with rtf(), and each
 * slot reads them with readRtf and inspects the image formats that images() finds. Decoded
 * pictures are checked pixel by pixel through imageOf, undecodable ones must become labelled grey
 * placeholder boxes, and several cases must disappear entirely. Nearly every case ends with
 * picturesSurviveRoundTrip, which writes the document with writeRtf and reads it back. The rest
 * cover the per-document pixel budget, the writer's size limit and addPicture's handling of file
 * bytes.
 */
#include "RtfTestSupport.h"
#include "common/TestMain.h"
#include "platform/rtf/PictureDecoder.h"
#include "platform/rtf/RtfFormats.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QSet>
#include <QTextCursor>
#include <QTextTable>
#include <QtEndian>

using namespace rtftest;
using richtext::PictureSource;
using richtext::PictureType;
using richtext::ReadResult;

namespace {

// Writes the low 16 bits little-endian, the byte order of DIB and WMF fields: 0x0103 becomes the
// bytes 03 01.
void putU16(QByteArray &b, int v)
{
    b += char(v & 0xff);
    b += char((v >> 8) & 0xff);
}

// Low half first, so a negative value such as the height of a top-down DIB goes out as two's
// complement: -2 gives fe ff ff ff.
void putU32(QByteArray &b, qint64 v)
{
    putU16(b, int(v & 0xffff));
    putU16(b, int((v >> 16) & 0xffff));
}

// Bit-by-bit CRC-32 with an all-ones start and a final inversion, the checksum PNG chunks carry;
// the tests need it so that edited or hand-built chunks still pass a decoder's check.
quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xffffffffu;
    for (const char c : data) {
        crc ^= uchar(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG chunk is big-endian length, type, data, CRC; the length counts only the data, and the CRC
// covers type plus data but not the length.
QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    QByteArray body = type + data;
    QByteArray crc(4, '\0');
    qToBigEndian(crc32(body), crc.data());
    return chunk + body + crc;
}

// A grey PNG of side x side pixels that takes a few kilobytes: the kind of file that is small to store and large
// to decode.
QByteArray largePng(int side)
{
    // IHDR holds width, height, bit depth and four more bytes; leaving those at zero gives colour
    // type 0 (greyscale), the default compression and filter, and no interlacing.
    QByteArray header(13, '\0');
    qToBigEndian(quint32(side), header.data());
    qToBigEndian(quint32(side), header.data() + 4);
    header[8] = 8; // 8-bit greyscale
    // Each row is one filter-type byte followed by side grey bytes: side 4096 gives 4096 × 4097
    // bytes, about 16 MB, which compresses to a few kilobytes because every byte is 0x80.
    QByteArray rows(qsizetype(side) * (side + 1), '\x80');
    for (qsizetype r = 0; r < side; ++r)
        rows[r * (side + 1)] = 0; // no filter
    // qCompress puts a 4-byte big-endian length before its zlib stream; mid(4) drops it, leaving
    // the bare zlib stream that IDAT must hold.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", qCompress(rows, 9).mid(4)) +
           pngChunk("IEND", {});
}

// A real PNG whose header claims another size, with the header's checksum fixed so decoders believe it.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray png = encoded(testImage());
    // Relies on IHDR coming first: signature (8) plus length (4) plus type (4) puts the width at
    // offset 16 and the height at 20.
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    // The 17 bytes from offset 12 are the IHDR type and its 13 data bytes; their CRC goes at 29,
    // just after the data, so only the size claim is false.
    qToBigEndian(crc32(png.mid(12, 17)), png.data() + 29);
    return png;
}

// A real PNG with `chunk` put in after its header.
QByteArray pngWith(const QByteArray &chunk)
{
    const QByteArray png = encoded(testImage());
    // 33 bytes are the signature plus the whole IHDR chunk (8 + 4 + 4 + 13 + 4), so the extra
    // chunk lands straight after the header.
    return png.left(33) + chunk + png.mid(33);
}

// The image as a DIB: BITMAPINFOHEADER (or BITMAPCOREHEADER when core), colour table, rows.
QByteArray dibOf(const QImage &image, int bpp, bool topDown = false, bool core = false, int compression = 0)
{
    // The colour table is the image's distinct pixels in scan order, so the image must have no
    // more than 1 << bpp colours.
    QList<QRgb> palette;
    if (bpp <= 8) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (!palette.contains(image.pixel(x, y)))
                    palette << image.pixel(x, y);
    }
    QByteArray dib;
    if (core) {
        putU32(dib, 12);
        putU16(dib, image.width());
        putU16(dib, image.height());
        putU16(dib, 1);
        putU16(dib, bpp);
        // A core header has no colour-count field, so the table is padded to the full 1 << bpp
        // entries; the added entries are the value 0.
        palette.resize(1 << bpp);
    } else {
        putU32(dib, 40);
        putU32(dib, image.width());
        // A negative height marks a DIB whose first stored row is the top one.
        putU32(dib, topDown ? -image.height() : image.height());
        putU16(dib, 1);
        putU16(dib, bpp);
        // The fields that follow are the compression, an image size of 0, two resolution fields,
        // the number of table entries used and a count of important colours set to 0.
        putU32(dib, compression);
        putU32(dib, 0);
        putU32(dib, 2835);
        putU32(dib, 2835);
        putU32(dib, palette.size());
        putU32(dib, 0);
    }
    for (const QRgb c : palette) {
        dib += char(qBlue(c));
        dib += char(qGreen(c));
        dib += char(qRed(c));
        // Core table entries are three bytes; info-header entries carry a fourth, reserved byte.
        if (!core)
            dib += '\0';
    }
    // Rows are padded to whole 32-bit words: 3 pixels at 1 bpp take (3 + 31) / 32 × 4 = 4 bytes,
    // at 24 bpp (72 + 31) / 32 × 4 = 12 bytes for 9 bytes of colour.
    const int stride = (image.width() * bpp + 31) / 32 * 4;
    for (int r = 0; r < image.height(); ++r) {
        // Unless topDown is set, the bottom image row is stored first.
        const int y = topDown ? r : image.height() - 1 - r;
        QByteArray row(stride, '\0');
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            const int index = int(palette.indexOf(c));
            switch (bpp) {
            case 1:
                // At 1 bpp the leftmost pixel is the highest bit of its byte; at 4 bpp it is the
                // high nibble.
                row[x / 8] = char(row[x / 8] | (index << (7 - x % 8)));
                break;
            case 4:
                row[x / 2] = char(row[x / 2] | (index << (x % 2 ? 0 : 4)));
                break;
            case 8:
                row[x] = char(index);
                break;
            case 16: {
                // 16 bpp is written as five bits each of red, green and blue with the top bit
                // clear, low byte first.
                const int v = (qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | qBlue(c) >> 3;
                row[2 * x] = char(v & 0xff);
                row[2 * x + 1] = char(v >> 8);
                break;
            }
            // Covers 24 and 32 bpp, both stored blue, green, red; at 32 bpp the fourth byte of
            // each pixel stays zero from the row's fill.
            default:
                row[x * bpp / 8] = char(qBlue(c));
                row[x * bpp / 8 + 1] = char(qGreen(c));
                row[x * bpp / 8 + 2] = char(qRed(c));
            }
        }
        dib += row;
    }
    return dib;
}

// A Windows metafile that places the DIB, as the rich edit control stores a pasted bitmap; with a line drawn too
// when drawing is set.
QByteArray wmfOf(QByteArray dib, int width, int height, bool drawing)
{
    // A record's size counts 16-bit words including its 6-byte header: 4 parameter bytes make 5
    // words.
    const auto record = [](int function, const QByteArray &params) -> QByteArray {
        QByteArray r;
        putU32(r, (6 + params.size()) / 2);
        putU16(r, function);
        return r + params;
    };
    // An odd-sized DIB is padded by one byte so the record's size is a whole number of words.
    if (dib.size() % 2)
        dib += '\0';
    QByteArray body;
    QByteArray p;
    putU16(p, 8);
    body += record(0x0103, p); // SetMapMode
    p.clear();
    // WMF record parameters are stored last first, so the height comes before the width here.
    putU16(p, height);
    putU16(p, width);
    body += record(0x020c, p); // SetWindowExt
    p.clear();
    putU32(p, 0x00cc0020); // SRCCOPY
    putU16(p, 0);          // RGB colours
    // Again last parameter first: source height, width, y, x, then destination height, width, y,
    // x.
    for (const int v : {height, width, 0, 0, height, width, 0, 0})
        putU16(p, v);
    body += record(0x0f43, p + dib); // StretchDIBits
    if (drawing) {
        p.clear();
        putU16(p, 1);
        putU16(p, 1);
        body += record(0x0213, p); // LineTo
    }
    // A record with function 0 ends the metafile.
    body += record(0, {});
    QByteArray wmf;
    // The header gives type 1, a 9-word header size, version 0x300, the file size in words
    // counting the 18-byte header, then an object count and a largest-record size of 0.
    putU16(wmf, 1);
    putU16(wmf, 9);
    putU16(wmf, 0x300);
    putU32(wmf, (18 + body.size()) / 2);
    putU16(wmf, 0);
    putU32(wmf, 0);
    putU16(wmf, 0);
    return wmf + body;
}

// Only white and red, so it fits the two entries of a 1 bpp colour table.
QImage twoColours()
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(2, 1, qRgb(255, 0, 0));
    return image;
}

// Gives a null image unless the group, with text on either side, reads and yields exactly one
// image; format, when given, receives that image's format.
QImage readOne(const QByteArray &group, QTextImageFormat *format = nullptr)
{
    QTextDocument doc;
    if (richtext::readRtf(rtf("a" + group + "b"), &doc) != ReadResult::Read)
        return {};
    const QList<QTextImageFormat> found = images(doc);
    if (found.size() != 1)
        return {};
    if (format)
        *format = found[0];
    return imageOf(doc, found[0]);
}

// Writes the document and reads it back, checking that every picture comes back with its source unchanged.
bool picturesSurviveRoundTrip(const QTextDocument &doc)
{
    QTextDocument back;
    if (richtext::readRtf(richtext::writeRtf(&doc), &back) != ReadResult::Read)
        return false;
    // Sources must match exactly; the shown size may differ by at most 0.05 in each direction, and
    // the plain text must match too.
    const QList<QTextImageFormat> before = images(doc);
    const QList<QTextImageFormat> after = images(back);
    if (before.size() != after.size())
        return false;
    for (qsizetype i = 0; i < before.size(); ++i) {
        const auto a = PictureSource::of(before[i]);
        const auto b = PictureSource::of(after[i]);
        if (!a || !b || a->type != b->type || a->data != b->data || a->mode != b->mode || a->picW != b->picW ||
            a->picH != b->picH || isPlaceholder(before[i]) != isPlaceholder(after[i]) ||
            qAbs(before[i].width() - after[i].width()) > 0.05 || qAbs(before[i].height() - after[i].height()) > 0.05)
            return false;
    }
    return back.toPlainText() == doc.toPlainText();
}

} // namespace

// Each slot with a _data companion runs once per row that the companion adds.
class TestRtfPictures : public QObject
{
    Q_OBJECT

private slots:
    void picture_data();
    void picture();
    void bitmap_data();
    void bitmap();
    void placeholder_data();
    void placeholder();
    void droppedPicture_data();
    void droppedPicture();
    void decodedAtShownSize();
    void documentPixelBudget();
    void photoKeepsItsJpeg();
    void fileBytesKeepTheirFormat();
    void sizeLimitIsSharedWithTheReader();
    void addPicture_data();
    void addPicture();
    void roundTripKeepsPicturesAndTables();
};

void TestRtfPictures::picture_data()
{
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<QSizeF>("size");

    const QByteArray png = encoded(testImage());
    // Goal sizes are in twips at 15 per pixel: 300 × 150 come out as 20 × 10.
    QTest::newRow("png hex") << R"({\pict\pngblip\picwgoal300\pichgoal150 )" + png.toHex() + '}' << QSizeF(20, 10);
    // picscalex50 halves the width of 20 to 10 and picscaley200 doubles the height of 10 to 20;
    // the blipuid group is skipped, and hex split by spaces and line breaks still reads.
    QTest::newRow("hex split over lines, scaled")
        << R"({\pict\picscalex50\picscaley200\pngblip\picwgoal300\pichgoal150{\*\blipuid 0123}
)" + png.toHex(' ') +
               "\r\n}"
        << QSizeF(10, 20);
    // With no goal size the picture takes the PNG's own 3 × 2.
    QTest::newRow("natural size") << R"({\pict\pngblip )" + png.toHex() + '}' << QSizeF(3, 2);
    // Text and colour-profile chunks take no part in drawing and are not handed to the PNG library.
    QTest::newRow("png with text and a profile")
        << R"({\pict\pngblip )" +
               pngWith(pngChunk("tEXt", QByteArray("Comment\0made by hand", 21)) +
                       pngChunk("iCCP", QByteArray(300, 'x')))
                   .toHex() +
               '}'
        << QSizeF(3, 2);
    // \bin takes the counted number of raw bytes after one space, in place of hex.
    QTest::newRow("bin") << R"({\pict\pngblip\bin)" + QByteArray::number(png.size()) + ' ' + png + '}' << QSizeF(3, 2);
    // The picture inside shppict is used and the nonshppict alternative is ignored, so exactly one
    // image appears.
    QTest::newRow("jpeg inside shppict") << R"({\*\shppict{\pict\jpegblip )" + encoded(testImage(), "JPEG").toHex() +
                                                R"(}}{\nonshppict{\pict\wmetafile8 0102}})"
                                         << QSizeF(3, 2);
}

void TestRtfPictures::picture()
{
    QFETCH(QByteArray, group);
    QFETCH(QSizeF, size);
    QTextDocument doc;
    QCOMPARE(richtext::readRtf(rtf("a" + group + "b"), &doc), ReadResult::Read);
    // The picture is one U+FFFC object character in the document, while plainText leaves it out.
    QCOMPARE(doc.toPlainText(), QStringLiteral("a\ufffcb"));
    QCOMPARE(richtext::plainText(rtf("a" + group + "b")), QStringLiteral("ab"));
    const QList<QTextImageFormat> found = images(doc);
    QCOMPARE(found.size(), 1);
    QVERIFY(!isPlaceholder(found[0]));
    QCOMPARE(QSizeF(found[0].width(), found[0].height()), size);
    const QImage image = imageOf(doc, found[0]);
    QCOMPARE(image.size(), QSize(3, 2));
    // JPEG is lossy, so its pixels are not compared.
    if (!group.contains("jpegblip")) {
        QCOMPARE(image.pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(2, 1), qRgb(0, 0, 255));
    }
    QVERIFY(picturesSurviveRoundTrip(doc));
}

// Windows bitmaps: DIBs in every uncompressed depth, the rows of a device bitmap, and a bitmap alone in a metafile.
void TestRtfPictures::bitmap_data()
{
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<QImage>("expected");

    const QImage three = testImage();
    const QImage two = twoColours();
    // Two colours fill both entries of a 1 bpp table, so the two-colour image is used there.
    QTest::newRow("dib 1 bpp") << R"({\pict\dibitmap0 )" + dibOf(two, 1).toHex() + '}' << two;
    QTest::newRow("dib 4 bpp") << R"({\pict\dibitmap0 )" + dibOf(three, 4).toHex() + '}' << three;
    QTest::newRow("dib 8 bpp top-down") << R"({\pict\dibitmap0 )" + dibOf(three, 8, true).toHex() + '}' << three;
    QTest::newRow("dib 16 bpp") << R"({\pict\dibitmap0 )" + dibOf(three, 16).toHex() + '}' << three;
    QTest::newRow("dib 24 bpp") << R"({\pict\dibitmap0 )" + dibOf(three, 24).toHex() + '}' << three;
    QTest::newRow("dib 32 bpp") << R"({\pict\dibitmap0 )" + dibOf(three, 32).toHex() + '}' << three;
    QTest::newRow("core header") << R"({\pict\dibitmap0 )" + dibOf(three, 8, false, true).toHex() + '}' << three;
    // 1 bpp device rows, top row first, word-aligned: 0 is black, 1 white.
    QImage mono(3, 2, QImage::Format_RGB32);
    mono.fill(Qt::white);
    mono.setPixel(0, 0, qRgb(0, 0, 0));
    mono.setPixel(2, 1, qRgb(0, 0, 0));
    QTest::newRow("wbitmap") << QByteArray(R"({\pict\wbitmap0\picw3\pich2\wbmbitspixel1\wbmplanes1\wbmwidthbytes2 )"
                                           "6000c000}")
                             << mono;
    QTest::newRow("metafile holding a bitmap")
        << R"({\pict\wmetafile8\picw79\pich53 )" + wmfOf(dibOf(three, 24), 3, 2, false).toHex() + '}' << three;
}

void TestRtfPictures::bitmap()
{
    QFETCH(QByteArray, group);
    QFETCH(QImage, expected);
    QTextImageFormat format;
    const QImage image = readOne(group, &format);
    QVERIFY(!isPlaceholder(format));
    // Converted first because the decoder may hand back another pixel format.
    QCOMPARE(image.convertToFormat(QImage::Format_RGB32), expected);

    QTextDocument doc;
    // Read again without text around it, so that the round trip starts from the group alone.
    QCOMPARE(richtext::readRtf(rtf(group), &doc), ReadResult::Read);
    QVERIFY(picturesSurviveRoundTrip(doc));
}

// A picture that cannot be shown is a grey box of its size, naming it, and it is written back unchanged.
void TestRtfPictures::placeholder_data()
{
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QString>("label");

    const QByteArray png = encoded(testImage());
    const QByteArray wmf = wmfOf(dibOf(testImage(), 24), 3, 2, true).toHex();
    // In metafiles picw and pich are hundredths of a millimetre: 2540 × 1270 is 25.4 × 12.7 mm, or
    // 96 × 48 pixels, which the label keeps while goals of 1500 × 750 twips show it at 100 × 50.
    QTest::newRow("metafile at its goal size")
        << R"({\pict\wmetafile8\picw2540\pich1270\picwgoal1500\pichgoal750 )" + wmf + '}' << QSizeF(100, 50)
        << QStringLiteral("WMF 96×48");
    QTest::newRow("metafile at its own size")
        << R"({\pict\wmetafile8\picw2540\pich1270 )" + wmf + '}' << QSizeF(96, 48) << QStringLiteral("WMF 96×48");
    // The same unit gives 5080 × 2540 as 192 × 96 for EMF, while macpict's picw and pich are used
    // as they stand.
    QTest::newRow("emf") << QByteArray(R"({\pict\emfblip\picw5080\pich2540 0100000058000000})") << QSizeF(192, 96)
                         << QStringLiteral("EMF 192×96");
    QTest::newRow("macpict") << QByteArray(R"({\pict\macpict\picw40\pich30 0011})") << QSizeF(40, 30)
                             << QStringLiteral("PICT 40×30");
    // With no size anywhere the box is 96 × 72 and its label names only the type.
    QTest::newRow("not a png") << QByteArray(R"({\pict\pngblip 0123456789abcdef})") << QSizeF(96, 72)
                               << QStringLiteral("PNG");
    // A truncated PNG cannot give its size, so the box takes picw and pich.
    QTest::newRow("truncated png, its size in words")
        << R"({\pict\pngblip\picw3\pich2 )" + png.left(40).toHex() + '}' << QSizeF(3, 2) << QStringLiteral("PNG 3×2");
    // A chunk that claims more bytes than the file holds: the library would take what it claims before failing.
    QByteArray claiming(8, '\0');
    qToBigEndian(quint32(0x7fff0000), claiming.data());
    claiming.replace(4, 4, "tEXt");
    QTest::newRow("chunk claiming 2 GB") << R"({\pict\pngblip\picw3\pich2 )" + pngWith(claiming + "abc").toHex() + '}'
                                         << QSizeF(3, 2) << QStringLiteral("PNG 3×2");
    // The shown size is held at 10000 × 10000 while the label repeats the size the header claims.
    QTest::newRow("claims 100000 x 100000") << R"({\pict\pngblip )" + pngClaiming(100000, 100000).toHex() + '}'
                                            << QSizeF(10000, 10000) << QStringLiteral("PNG 100000×100000");
    // The header says compression 1 while the rows are stored plain; such a DIB must become a box
    // labelled BMP.
    QTest::newRow("run-length encoded dib")
        << R"({\pict\dibitmap0 )" + dibOf(testImage(), 8, false, false, 1).toHex() + '}' << QSizeF(3, 2)
        << QStringLiteral("BMP 3×2");
}

void TestRtfPictures::placeholder()
{
    QFETCH(QByteArray, group);
    QFETCH(QSizeF, size);
    QFETCH(QString, label);
    const QByteArray input = rtf("a" + group + "b");
    QTextDocument doc;
    QCOMPARE(richtext::readRtf(input, &doc), ReadResult::Read);
    QCOMPARE(doc.toPlainText(), QStringLiteral("a\ufffcb"));
    QCOMPARE(richtext::plainText(input), QStringLiteral("ab"));
    const QList<QTextImageFormat> found = images(doc);
    QCOMPARE(found.size(), 1);
    QVERIFY(isPlaceholder(found[0]));
    QCOMPARE(QSizeF(found[0].width(), found[0].height()), size);
    const QImage box = imageOf(doc, found[0]);
    QVERIFY(!box.isNull());
    // However large the shown size, the box's own image stays within 480 pixels a side.
    QVERIFY(box.width() <= 480 && box.height() <= 480);
    QCOMPARE(box.pixel(box.width() / 2, 0), qRgb(0x99, 0x99, 0x99)); // the border
    QCOMPARE(found[0].stringProperty(richtext::PicturePlaceholder), label);
    QVERIFY(picturesSurviveRoundTrip(doc));
}

void TestRtfPictures::droppedPicture_data()
{
    QTest::addColumn<QByteArray>("group");

    const QByteArray png = encoded(testImage());
    QTest::newRow("no type") << R"({\pict )" + png.toHex() + '}';
    QTest::newRow("no data") << QByteArray(R"({\pict\pngblip\picw3\pich2})");
    // A picture inside an unknown \* destination goes with that destination.
    QTest::newRow("in a skipped destination") << R"({\*\foo{\pict\pngblip )" + png.toHex() + "}}";
    // Without a shppict beside it, the nonshppict alternative is dropped too.
    QTest::newRow("the alternative of a shape") << R"({\nonshppict{\pict\pngblip )" + png.toHex() + "}}";
}

void TestRtfPictures::droppedPicture()
{
    QFETCH(QByteArray, group);
    QTextDocument doc;
    QCOMPARE(richtext::readRtf(rtf("a" + group + "b"), &doc), ReadResult::Read);
    QCOMPARE(doc.toPlainText(), QStringLiteral("ab"));
    QVERIFY(images(doc).isEmpty());
}

// A large picture shown small is decoded small; its bytes are kept whole.
void TestRtfPictures::decodedAtShownSize()
{
    QImage large(400, 300, QImage::Format_RGB32);
    large.fill(qRgb(0, 128, 0));
    const QByteArray png = encoded(large);
    QTextImageFormat format;
    // 1500 × 1125 twips is 100 × 75 pixels, so the 400 × 300 picture is decoded at 100 × 75 while
    // its bytes and picW keep the full picture.
    const QImage image = readOne(R"({\pict\pngblip\picwgoal1500\pichgoal1125 )" + png.toHex() + '}', &format);
    QCOMPARE(image.size(), QSize(100, 75));
    QCOMPARE(QSizeF(format.width(), format.height()), QSizeF(100, 75));
    QCOMPARE(PictureSource::of(format)->data, png);
    QCOMPARE(PictureSource::of(format)->picW, 400);
}

// Many copies of a small file that decodes to 16 million pixels: the first few are decoded, the rest are boxes,
// and the text after them is all there.
void TestRtfPictures::documentPixelBudget()
{
    // Each copy decodes to 4096 × 4096 = 16,777,216 pixels, which sets how many fit within
    // MaxDocumentPixels.
    constexpr int Side = 4096;
    constexpr int Copies = 142;
    const QByteArray png = largePng(Side);
    QVERIFY(png.size() < 64 * 1024);
    QByteArray body;
    for (int i = 0; i < Copies; ++i)
        body += R"({\pict\pngblip )" + png.toHex() + "}\\par\r\n";
    body += "end";
    QTextDocument doc;
    QCOMPARE(richtext::readRtf(rtf(body), &doc), ReadResult::Read);
    // The pixel budget must not stop the reader: the text after the last picture still arrives.
    QVERIFY(doc.toPlainText().endsWith(QStringLiteral("\nend")));

    const QList<QTextImageFormat> found = images(doc);
    QCOMPARE(found.size(), Copies);
    qsizetype decoded = 0;
    qint64 pixels = 0;
    QSet<QString> resources;
    for (const QTextImageFormat &f : found) {
        QCOMPARE(QSizeF(f.width(), f.height()), QSizeF(Side, Side));
        decoded += isPlaceholder(f) ? 0 : 1;
        // Equal resource names share one image, so each image is decoded and counted only once.
        if (!resources.contains(f.name())) {
            resources.insert(f.name());
            const QImage image = imageOf(doc, f);
            QVERIFY(!image.isNull());
            pixels += qint64(image.width()) * image.height();
        }
    }
    // Pictures are decoded in order until the budget runs out, so the number decoded is the budget
    // divided by one copy's pixels, rounded down.
    QCOMPARE(decoded, qsizetype(richtext::MaxDocumentPixels / (qint64(Side) * Side)));
    QVERIFY(pixels <= richtext::MaxDocumentPixels);
    QVERIFY(resources.size() <= decoded + 2); // the boxes share their images
}

// A photo is written as the JPEG it is, so the saved question is about twice the photo's size (hex digits) and
// reads back whole.
void TestRtfPictures::photoKeepsItsJpeg()
{
    QImage photo(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb((x * 7 + y * 13) & 255, (x ^ y) & 255, (x * y / 7) & 255));
    const QByteArray jpeg = encoded(photo, "JPEG", 90);

    QTextDocument doc;
    QTextCursor c(&doc);
    const QString question = QStringLiteral("如图所示，下列说法正确的是（　　）。");
    c.insertText(question);
    const auto format = richtext::addPicture(&doc, jpeg);
    QVERIFY(format);
    c.insertImage(*format);
    c.insertBlock();
    c.insertText(QStringLiteral("A. 甲"));

    const QByteArray written = richtext::writeRtf(&doc);
    QVERIFY(written.contains("\\jpegblip"));
    QVERIFY(!written.contains("\\pngblip"));
    // Hex doubles the bytes; the limit allows one sixteenth more plus 1000 bytes for everything
    // else the writer puts out.
    QVERIFY2(written.size() < jpeg.size() * 2 + jpeg.size() / 16 + 1000, QByteArray::number(written.size()));

    QTextDocument back;
    QCOMPARE(richtext::readRtf(written, &back), ReadResult::Read);
    QCOMPARE(back.toPlainText(), question + QStringLiteral("\ufffc\nA. 甲"));
    const QList<QTextImageFormat> found = images(back);
    QCOMPARE(found.size(), 1);
    // The JPEG comes back byte for byte, not re-encoded.
    QCOMPARE(PictureSource::of(found[0])->data, jpeg);
    QCOMPARE(imageOf(back, found[0]).size(), QSize(640, 480));
}

// A picture a caller put in as the bytes of its file is written as those bytes.
void TestRtfPictures::fileBytesKeepTheirFormat()
{
    const QByteArray jpeg = encoded(testImage(), "JPEG");
    QTextDocument doc;
    // The resource is raw file bytes rather than a QImage, so the writer must find the JPEG in
    // them and keep it.
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("mine:photo")), jpeg);
    QTextImageFormat format;
    format.setName(QStringLiteral("mine:photo"));
    QTextCursor(&doc).insertImage(format);
    const QByteArray written = richtext::writeRtf(&doc);
    QVERIFY(written.contains("\\jpegblip"));
    QTextDocument back;
    QCOMPARE(richtext::readRtf(written, &back), ReadResult::Read);
    QCOMPARE(PictureSource::of(images(back).value(0))->data, jpeg);
}

// A document the writer accepts reads back whole; one it would have to cut is refused with a message.
void TestRtfPictures::sizeLimitIsSharedWithTheReader()
{
    // The picture bytes are filler, not a real JPEG, so only their size matters to the writer and
    // the reader.
    const auto documentWith = [](QTextDocument &doc, qsizetype pictureBytes) {
        PictureSource source;
        source.type = PictureType::Jpeg;
        source.data = QByteArray(pictureBytes, 'x');
        QTextImageFormat format;
        format.setName(QStringLiteral("test:1"));
        source.storeIn(format);
        QTextCursor c(&doc);
        c.insertText(QStringLiteral("前"));
        c.insertImage(format);
        c.insertText(QStringLiteral("后"));
    };

    QTextDocument fits;
    // 8,000,000 bytes, about 16 MB as hex, must fit within MaxRtfInput and read back intact.
    documentWith(fits, 8'000'000);
    const QByteArray written = richtext::writeRtf(&fits);
    QVERIFY(written.size() <= richtext::MaxRtfInput);
    QTextDocument back;
    QCOMPARE(richtext::readRtf(written, &back), ReadResult::Read);
    QCOMPARE(back.toPlainText(), QStringLiteral("前\ufffc后"));
    QCOMPARE(PictureSource::of(images(back).value(0))->data.size(), 8'000'000);

    QTextDocument tooLarge;
    documentWith(tooLarge, 8'400'000);
    // 8,400,000 bytes would pass the limit, so the writer throws RtfTooLarge rather than writing a
    // document the reader would refuse.
    QVERIFY_THROWS_EXCEPTION(richtext::RtfTooLarge, richtext::writeRtf(&tooLarge));
}

void TestRtfPictures::addPicture_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("type"); // 0: not a picture
    QTest::addColumn<QByteArray>("kept");

    const QByteArray png = encoded(testImage());
    const QByteArray jpeg = encoded(testImage(), "JPEG");
    const QByteArray bmp = encoded(testImage(), "BMP");
    QTest::newRow("png") << png << int(PictureType::Png) << png;
    QTest::newRow("jpeg") << jpeg << int(PictureType::Jpeg) << jpeg;
    // A BMP file is kept without its 14-byte file header, leaving the DIB that \dibitmap holds.
    QTest::newRow("bmp") << bmp << int(PictureType::Dib) << bmp.mid(14);
    // PPM has no RTF picture type, so it is re-encoded as PNG; an empty kept skips the byte
    // comparison.
    QTest::newRow("ppm becomes png") << encoded(testImage(), "PPM") << int(PictureType::Png) << QByteArray();
    QTest::newRow("not a picture") << QByteArray("hello") << 0 << QByteArray();
}

void TestRtfPictures::addPicture()
{
    QFETCH(QByteArray, file);
    QFETCH(int, type);
    QFETCH(QByteArray, kept);
    QTextDocument doc;
    const auto format = richtext::addPicture(&doc, file);
    QCOMPARE(format.has_value(), type != 0);
    if (!format)
        return;
    const auto source = PictureSource::of(*format);
    QCOMPARE(int(source->type), type);
    if (!kept.isEmpty())
        QCOMPARE(source->data, kept);
    QCOMPARE(QSizeF(format->width(), format->height()), QSizeF(3, 2));
    QTextCursor(&doc).insertImage(*format);
    const QImage image = imageOf(doc, *format).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.size(), QSize(3, 2));
    // JPEG is lossy, so only the other types must match the test image exactly.
    if (type != int(PictureType::Jpeg))
        QCOMPARE(image, testImage());
    QVERIFY(picturesSurviveRoundTrip(doc));
}

void TestRtfPictures::roundTripKeepsPicturesAndTables()
{
    QTextDocument doc;
    // The resource is a QImage with no file bytes, so the writer must encode it itself,
    // losslessly, for the exact comparison at the end.
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("mine:1")), testImage());
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("图"));
    QTextImageFormat image;
    image.setName(QStringLiteral("mine:1"));
    image.setWidth(30);
    image.setHeight(20);
    c.insertImage(image);
    QTextTable *table = c.insertTable(2, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("甲"));
    table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("乙"));
    table->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("丁"));
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("后"));

    QTextDocument back;
    QCOMPARE(richtext::readRtf(richtext::writeRtf(&doc), &back), ReadResult::Read);
    // Table cells read back as text with a tab between cells and a line break after each row; the
    // empty cell at row 1, column 0 leaves the leading tab of "\t丁".
    QCOMPARE(back.toPlainText(), QStringLiteral("图\ufffc\n甲\t乙\n\t丁\n后"));
    const QList<QTextImageFormat> found = images(back);
    QCOMPARE(found.size(), 1);
    QCOMPARE(QSizeF(found[0].width(), found[0].height()), QSizeF(30, 20));
    QCOMPARE(imageOf(back, found[0]).convertToFormat(QImage::Format_RGB32), testImage());
}

EXAMDESK_TEST_MAIN(TestRtfPictures)
#include "tst_rtfpictures.moc"
