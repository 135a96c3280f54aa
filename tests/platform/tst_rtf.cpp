#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "common/TestMain.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace {

// A document head as the Windows rich edit control writes it, with 宋体 in GBK.
QByteArray rtf(const QByteArray &body)
{
    return R"({\rtf1\ansi\ansicpg936\deff0{\fonttbl{\f0\fnil\fcharset134 \'cb\'ce\'cc\'e5;}})" + body + '}';
}

// The document's text with paragraphs as \n but line breaks and no-break spaces kept as they are.
QString rawText(const QTextDocument &doc)
{
    QString text = doc.toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

QString flags(const QTextCharFormat &f)
{
    QString d;
    if (f.fontWeight() > QFont::Medium)
        d += u'b';
    if (f.fontItalic())
        d += u'i';
    if (f.fontUnderline())
        d += u'u';
    if (f.fontStrikeOut())
        d += u's';
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        d += u'^';
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        d += u'_';
    return d;
}

QString fullFormat(const QTextCharFormat &f)
{
    const auto brush = [&](int property) {
        return f.hasProperty(property) ? f.brushProperty(property).color().name() : QStringLiteral("-");
    };
    return flags(f) + u' ' + QString::number(f.fontPointSize()) + u' ' + brush(QTextFormat::ForegroundBrush) + u' ' +
           brush(QTextFormat::BackgroundBrush);
}

// "text|format" for each run of like-formatted text, paragraph by paragraph.
QStringList runs(const QTextDocument &doc, QString (*describe)(const QTextCharFormat &) = flags)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QString text, format;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QString d = describe(it.fragment().charFormat());
            if (!text.isEmpty() && d != format) {
                out << text + u'|' + format;
                text.clear();
            }
            text += it.fragment().text();
            format = d;
        }
        if (!text.isEmpty())
            out << text + u'|' + format;
    }
    return out;
}

QByteArray pngBytes(const QImage &image, const char *format = "PNG")
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

QImage testImage()
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(2, 1, qRgb(0, 0, 255));
    return image;
}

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

// A real PNG whose header claims another size, with the header's checksum fixed so decoders believe it.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray png = pngBytes(testImage());
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = char(width >> (24 - 8 * i));
        png[20 + i] = char(height >> (24 - 8 * i));
    }
    const quint32 crc = crc32(png.mid(12, 17));
    for (int i = 0; i < 4; ++i)
        png[29 + i] = char(crc >> (24 - 8 * i));
    return png;
}

QList<QTextImageFormat> images(const QTextDocument &doc)
{
    QList<QTextImageFormat> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                out << it.fragment().charFormat().toImageFormat();
        }
    }
    return out;
}

} // namespace

class TestRtf : public QObject
{
    Q_OBJECT

private slots:
    void readsText_data();
    void readsText();
    void malformedInputGivesText_data();
    void malformedInputGivesText();
    void inputBeyondCapIsIgnored();
    void charFormats_data();
    void charFormats();
    void sizeColourAndFont();
    void paragraphFormats();
    void picture_data();
    void picture();
    void unusablePictureIsDropped_data();
    void unusablePictureIsDropped();
    void storedValues_data();
    void storedValues();
    void nonRtfLeavesDocumentAlone();
    void roundTripKeepsTextAndFormats();
    void roundTripKeepsPicturesAndTables();
    void writerOutputForOldReaders();
    void plainToRtfRoundTrip_data();
    void plainToRtfRoundTrip();
    void markup_data();
    void markup();
};

void TestRtf::readsText_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << rtf("Hello, world") << QStringLiteral("Hello, world");
    QTest::newRow("paragraphs") << rtf(R"(one\par two\par three)") << QStringLiteral("one\ntwo\nthree");
    QTest::newRow("final par opens nothing") << rtf(R"(one\par)") << QStringLiteral("one");
    QTest::newRow("empty last paragraph") << rtf(R"(one\par\par)") << QStringLiteral("one\n");
    QTest::newRow("backslash newline is par") << rtf("a\\\nb") << QStringLiteral("a\nb");
    QTest::newRow("line and tab") << rtf(R"(a\line b\tab c)") << QStringLiteral("a\u2028b\tc");
    QTest::newRow("file newlines are not text") << rtf("a\r\nb\nc") << QStringLiteral("abc");
    QTest::newRow("escapes") << rtf(R"(\{x\}\\ a\~b\-c\_d)") << QStringLiteral("{x}\\ a\u00a0b\u00adc\u2011d");
    QTest::newRow("named characters") << rtf(R"(\ldblquote x\rdblquote\emdash\bullet)")
                                      << QStringLiteral("\u201cx\u201d\u2014\u2022");
    QTest::newRow("gbk escapes") << rtf(R"(\'d6\'d0\'ce\'c4abc)") << QStringLiteral("中文abc");
    QTest::newRow("gbk raw bytes") << rtf("\xd6\xd0\xce\xc4") << QStringLiteral("中文");
    QTest::newRow("gbk trail byte as ascii") << rtf(R"(\'81@x)") << QStringLiteral("丂x");
    QTest::newRow("936 assumed") << QByteArray(R"({\rtf1 \'d6\'d0})") << QStringLiteral("中");
    QTest::newRow("ansicpg1252") << QByteArray(R"({\rtf1\ansi\ansicpg1252 caf\'e9})") << QStringLiteral("café");
    QTest::newRow("font charsets")
        << QByteArray(R"({\rtf1\ansi\ansicpg936{\fonttbl{\f0\fcharset0 Arial;}{\f1\fcharset134 X;}})"
                      R"(\f0\'e9\f1\'d6\'d0{\f0\'e9}\'ce\'c4})")
        << QStringLiteral("é中é文");
    QTest::newRow("uc1") << rtf(R"(\uc1\u20013?\u25991?x)") << QStringLiteral("中文x");
    QTest::newRow("uc0") << rtf(R"(\uc0\u20013 x)") << QStringLiteral("中x");
    QTest::newRow("uc2 gbk fallback") << rtf(R"(\uc2\u20013\'d6\'d0x)") << QStringLiteral("中x");
    QTest::newRow("uc counts a control word once") << rtf(R"(\uc2\u20013\par\'3fx)") << QStringLiteral("中x");
    QTest::newRow("uc scoped to group") << rtf(R"({\uc2\u20013\'d6\'d0}\u25991?x)") << QStringLiteral("中文x");
    QTest::newRow("uc skip stops at brace") << rtf(R"({\uc3\u20013}ab)") << QStringLiteral("中ab");
    QTest::newRow("negative u") << rtf(R"(\u-255?)") << QStringLiteral("\uff01");
    QTest::newRow("surrogate pair") << rtf(R"(\u-10179?\u-8704?)") << QStringLiteral("\U0001F600");
    QTest::newRow("lone surrogate") << rtf(R"(\u-10179?x)") << QStringLiteral("\ufffdx");
    QTest::newRow("nested groups") << rtf("a{b{c{d}e}f}g") << QStringLiteral("abcdefg");
    QTest::newRow("unknown words") << rtf(R"(a\foo b\bar42 c)") << QStringLiteral("abc");
    QTest::newRow("unknown star destination") << rtf(R"(a{\*\foo secret {x}}b)") << QStringLiteral("ab");
    QTest::newRow("known destinations") << rtf(R"({\info{\title T}}{\stylesheet{\s0 Normal;}}a{\header H}b)")
                                        << QStringLiteral("ab");
    QTest::newRow("field result") << rtf(R"({\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}})")
                                  << QStringLiteral("link");
    QTest::newRow("list text shows") << rtf(R"({\listtext 1.\tab}item)") << QStringLiteral("1.\titem");
    QTest::newRow("table row") << rtf(R"(\trowd\cellx1000\cellx2000\cellx3000\pard\intbl a\cell\cell c\cell\row x)")
                               << QStringLiteral("a\t\tc\nx");
    QTest::newRow("par in a cell") << rtf(R"(\trowd\cellx1\pard\intbl a\par b\cell\row)") << QStringLiteral("a\u2028b");
    QTest::newRow("text after the document") << QByteArray(R"({\rtf1 a}b)") << QStringLiteral("a");
    QTest::newRow("whitespace before") << QByteArray(" \r\n{\\rtf1 a}") << QStringLiteral("a");
}

void TestRtf::readsText()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);
    QTextDocument doc;
    QVERIFY(richtext::readRtf(input, &doc));
    QCOMPARE(rawText(doc), expected);
    QCOMPARE(richtext::plainText(input), doc.toPlainText());
}

void TestRtf::malformedInputGivesText_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected");

    const QByteArray letters40(40, 'q');
    QTest::newRow("unclosed groups") << QByteArray(R"({\rtf1 a{\b b{\i c)") << QStringLiteral("abc");
    QTest::newRow("extra closing braces") << QByteArray(R"({\rtf1 a}}}}b)") << QStringLiteral("a");
    QTest::newRow("truncated hex") << QByteArray(R"({\rtf1 a\'d)") << QStringLiteral("a\ufffd");
    QTest::newRow("bad hex digit") << QByteArray(R"({\rtf1 \'4gx})") << QStringLiteral("\ufffdgx");
    QTest::newRow("lead byte without trail") << QByteArray(R"({\rtf1 {\'d6}a\'d6})") << QStringLiteral("\ufffda\ufffd");
    QTest::newRow("huge bin") << QByteArray(R"({\rtf1 a\bin999999999999 xyz}})") << QStringLiteral("a");
    QTest::newRow("bin hides braces") << QByteArray("{\\rtf1 a\\bin3 }}{b}") << QStringLiteral("ab");
    QTest::newRow("nesting within the cap")
        << "{\\rtf1 a" + QByteArray(900, '{') + "deep" + QByteArray(900, '}') + "b}" << QStringLiteral("adeepb");
    QTest::newRow("100000 nested groups")
        << "{\\rtf1 a" + QByteArray(100000, '{') + "deep" + QByteArray(100000, '}') + "b}" << QStringLiteral("ab");
    QTest::newRow("100000 unclosed groups") << "{\\rtf1 a" + QByteArray(100000, '{') + "x" << QStringLiteral("a");
    QTest::newRow("font index out of range") << rtf(R"(\f99 a\f-5 b\f2147483647 c\'d6\'d0)") << QStringLiteral("abc中");
    QTest::newRow("colour index out of range")
        << rtf(R"({\colortbl;\red1;}\cf99999 a\cf-1 b\highlight7 c)") << QStringLiteral("abc");
    QTest::newRow("uc at the end") << QByteArray(R"({\rtf1 a\uc9\u20013)") << QStringLiteral("a中");
    QTest::newRow("uc huge") << QByteArray(R"({\rtf1 a{\uc2147483647\u20013 bc}d})") << QStringLiteral("a中d");
    QTest::newRow("u out of range") << QByteArray(R"({\rtf1 \u99999999999 a})") << QStringLiteral("\ufffd");
    QTest::newRow("40-letter word") << "{\\rtf1 a\\" + letters40 + " b}" << QStringLiteral("ab");
    QTest::newRow("40-letter word starting like a known one")
        << "{\\rtf1 a\\par" + letters40 + " b}" << QStringLiteral("ab");
    QTest::newRow("huge parameter") << QByteArray(R"({\rtf1 \fs99999999999999999999999 a\li-9999999999 b})")
                                    << QStringLiteral("ab");
    QTest::newRow("backslash at the end") << QByteArray("{\\rtf1 a\\") << QStringLiteral("a");
    static const char controls[] = "{\\rtf1\\uc0 a\0b\x01\\'00c\\u13 d}";
    QTest::newRow("control bytes") << QByteArray(controls, sizeof controls - 1) << QStringLiteral("abcd");
    QTest::newRow("frame markers") << QByteArray(R"({\rtf1\uc0 a\u-560 b\u8233 c})")
                                   << QStringLiteral("a\ufffdb\u2028c");
    QTest::newRow("empty") << QByteArray("{\\rtf") << QString();
    QTest::newRow("star before text") << QByteArray(R"({\rtf1 a\*b})") << QStringLiteral("ab");
    QTest::newRow("picture never closed") << QByteArray(R"({\rtf1 a{\pict\pngblip 89504e47)") << QStringLiteral("a");
    QTest::newRow("nested pict") << QByteArray(R"({\rtf1 a{\pict{\pict x}ff}b})") << QStringLiteral("ab");
}

void TestRtf::malformedInputGivesText()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);
    QTextDocument doc;
    QVERIFY(richtext::readRtf(input, &doc));
    QCOMPARE(rawText(doc), expected);
    QCOMPARE(richtext::plainText(input), doc.toPlainText());
}

void TestRtf::inputBeyondCapIsIgnored()
{
    QByteArray input = R"({\rtf1 abc{\*\x )";
    input += QByteArray(richtext::MaxRtfInput, 'x');
    input += "}def}";
    QTextDocument doc;
    QVERIFY(richtext::readRtf(input, &doc));
    QCOMPARE(doc.toPlainText(), QStringLiteral("abc"));
}

void TestRtf::charFormats_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("groups") << rtf(R"({\b bold} plain {\i it})") << QStringList{"bold|b", " plain |", "it|i"};
    QTest::newRow("switch off with 0") << rtf(R"(\b a\b0 b\i c\i0 d)") << QStringList{"a|b", "b|", "c|i", "d|"};
    QTest::newRow("underline") << rtf(R"(\ul a\ulnone b\uldb c\ul0 d)") << QStringList{"a|u", "b|", "c|u", "d|"};
    QTest::newRow("plain resets") << rtf(R"(\b\i\ul a\plain b)") << QStringList{"a|biu", "b|"};
    QTest::newRow("group restores") << rtf(R"(\b a{\b0\i b}c)") << QStringList{"a|b", "b|i", "c|b"};
    QTest::newRow("scripts and strike") << rtf(R"(x\super 2\nosupersub y\sub 3{\strike z})")
                                        << QStringList{"x|", "2|^", "y|", "3|_", "z|s_"};
    QTest::newRow("pard keeps the run") << rtf(R"(\b a\par\pard b)") << QStringList{"a|b", "b|b"};
    QTest::newRow("gbk in a bold run") << rtf(R"(\'d6\'d0{\b\'ce\'c4})") << QStringList{"中|", "文|b"};
}

void TestRtf::charFormats()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, expected);
    QTextDocument doc;
    QVERIFY(richtext::readRtf(input, &doc));
    QCOMPARE(runs(doc), expected);
}

void TestRtf::sizeColourAndFont()
{
    QTextDocument doc;
    QVERIFY(richtext::readRtf(rtf(R"({\colortbl;\red255\green0\blue0;\red0\green0\blue255;})"
                                  R"(\fs28 a\cf1 b{\cf2\highlight1 c}\cf9 d\cf0\fs0 e)"),
                              &doc));
    QList<QTextCharFormat> formats;
    for (auto it = doc.begin().begin(); !it.atEnd(); ++it)
        formats << it.fragment().charFormat();
    QCOMPARE(formats.size(), 5);
    QCOMPARE(formats[0].fontPointSize(), 14.0);
    QVERIFY(!formats[0].hasProperty(QTextFormat::ForegroundBrush));
    QCOMPARE(formats[1].foreground().color(), QColor(255, 0, 0));
    QCOMPARE(formats[2].foreground().color(), QColor(0, 0, 255));
    QCOMPARE(formats[2].background().color(), QColor(255, 0, 0));
    QVERIFY(!formats[3].hasProperty(QTextFormat::ForegroundBrush));
    QVERIFY(!formats[4].hasProperty(QTextFormat::FontPointSize));
    QCOMPARE(formats[0].property(QTextFormat::FontFamilies).toStringList(), QStringList{QStringLiteral("宋体")});
}

void TestRtf::paragraphFormats()
{
    QTextDocument doc;
    QVERIFY(richtext::readRtf(rtf(R"(\qc a\par b\par\pard\qr c\par\pard\li300\fi-150\qj d)"), &doc));
    QCOMPARE(doc.blockCount(), 4);
    const auto block = [&](int n) { return doc.findBlockByNumber(n).blockFormat(); };
    QCOMPARE(block(0).alignment(), Qt::AlignHCenter);
    QCOMPARE(block(1).alignment(), Qt::AlignHCenter); // \par does not reset paragraph properties; \pard does
    QCOMPARE(block(2).alignment(), Qt::AlignRight);
    QCOMPARE(block(3).alignment(), Qt::AlignJustify);
    QCOMPARE(block(3).leftMargin(), 20.0);
    QCOMPARE(block(3).textIndent(), -10.0);
}

void TestRtf::picture_data()
{
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<QSizeF>("size");

    const QByteArray png = pngBytes(testImage());
    QTest::newRow("png hex") << R"({\pict\pngblip\picwgoal300\pichgoal150 )" + png.toHex() + '}' << QSizeF(20, 10);
    QTest::newRow("hex split over lines, scaled")
        << R"({\pict\picscalex50\picscaley200\pngblip\picwgoal300\pichgoal150{\*\blipuid 0123}
)" + png.toHex(' ') +
               "\r\n}"
        << QSizeF(10, 20);
    QTest::newRow("natural size") << R"({\pict\pngblip )" + png.toHex() + '}' << QSizeF(3, 2);
    QTest::newRow("bin") << R"({\pict\pngblip\bin)" + QByteArray::number(png.size()) + ' ' + png + '}' << QSizeF(3, 2);
    QTest::newRow("jpeg inside shppict") << R"({\*\shppict{\pict\jpegblip )" + pngBytes(testImage(), "JPEG").toHex() +
                                                R"(}}{\nonshppict{\pict\wmetafile8 0102}})"
                                         << QSizeF(3, 2);
}

void TestRtf::picture()
{
    QFETCH(QByteArray, group);
    QFETCH(QSizeF, size);
    QTextDocument doc;
    QVERIFY(richtext::readRtf(rtf("a" + group + "b"), &doc));
    QCOMPARE(doc.toPlainText(), QStringLiteral("a\ufffcb"));
    QCOMPARE(richtext::plainText(rtf("a" + group + "b")), QStringLiteral("ab"));
    const QList<QTextImageFormat> found = images(doc);
    QCOMPARE(found.size(), 1);
    QCOMPARE(QSizeF(found[0].width(), found[0].height()), size);
    const QImage image = doc.resource(QTextDocument::ImageResource, QUrl(found[0].name())).value<QImage>();
    QCOMPARE(image.size(), QSize(3, 2));
    if (!group.contains("jpegblip")) {
        QCOMPARE(image.pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(2, 1), qRgb(0, 0, 255));
    }
}

void TestRtf::unusablePictureIsDropped_data()
{
    QTest::addColumn<QByteArray>("group");

    const QByteArray png = pngBytes(testImage());
    QTest::newRow("metafile") << QByteArray(R"({\pict\wmetafile8 0100090000})");
    QTest::newRow("no format") << R"({\pict )" + png.toHex() + '}';
    QTest::newRow("not a png") << QByteArray(R"({\pict\pngblip 0123456789abcdef})");
    QTest::newRow("truncated png") << R"({\pict\pngblip )" + png.left(40).toHex() + '}';
    QTest::newRow("claims 100000 x 100000") << R"({\pict\pngblip )" + pngClaiming(100000, 100000).toHex() + '}';
    QTest::newRow("in a skipped destination") << R"({\*\foo{\pict\pngblip )" + png.toHex() + "}}";
}

void TestRtf::unusablePictureIsDropped()
{
    QFETCH(QByteArray, group);
    QTextDocument doc;
    QVERIFY(richtext::readRtf(rtf("a" + group + "b"), &doc));
    QCOMPARE(doc.toPlainText(), QStringLiteral("ab"));
    QVERIFY(images(doc).isEmpty());
}

void TestRtf::storedValues_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("utf-8") << QStringLiteral("中文\nabc").toUtf8() << QStringLiteral("中文\nabc");
    QTest::newRow("utf-8 with bom") << "\xef\xbb\xbf" + QStringLiteral("题").toUtf8() << QStringLiteral("题");
    QTest::newRow("gbk") << QByteArray("\xd6\xd0\xce\xc4 A") << QStringLiteral("中文 A");
    QTest::newRow("gbk broken lead") << QByteArray("\xd6\xd0\xce") << QStringLiteral("中\ufffd");
    QTest::newRow("crlf") << QByteArray("a\r\nb\rc") << QStringLiteral("a\nb\nc");
    QTest::newRow("frame marker") << QStringLiteral("a\ufdd0b").toUtf8() << QStringLiteral("a\ufffdb");
    QTest::newRow("rtf-like but not rtf") << QByteArray("{\\rt x}") << QStringLiteral("{\\rt x}");
    QTest::newRow("rtf after whitespace") << QByteArray("\t\n {\\rtf1 \\b x}") << QStringLiteral("x");
    QTest::newRow("rtf after bom") << QByteArray("\xef\xbb\xbf{\\rtf1 x}") << QStringLiteral("x");
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestRtf::storedValues()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, expected);
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("old"));
    richtext::loadRichText(value, &doc);
    QCOMPARE(doc.toPlainText(), expected);
    QCOMPARE(richtext::plainText(value), expected);
    QCOMPARE(richtext::isRtf(value), value.contains("{\\rtf"));
}

void TestRtf::nonRtfLeavesDocumentAlone()
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("old"));
    QVERIFY(!richtext::readRtf("plain {\\rtf1 x}", &doc));
    QCOMPARE(doc.toPlainText(), QStringLiteral("old"));
}

void TestRtf::roundTripKeepsTextAndFormats()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italicRed;
    italicRed.setFontItalic(true);
    italicRed.setForeground(QColor(200, 0, 0));
    QTextCharFormat big;
    big.setFontPointSize(15);
    big.setFontUnderline(true);
    big.setBackground(QColor(255, 255, 0));
    QTextCharFormat other;
    other.setFontFamilies({QStringLiteral("微软雅黑")});
    other.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    other.setFontStrikeOut(true);

    c.insertText(QStringLiteral("1. 下列说法中正确的是（  ）"), QTextCharFormat());
    c.insertText(QStringLiteral("重点"), bold);
    c.insertText(QStringLiteral("A.{x}\\y\tz\u00a0€"), italicRed);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setLeftMargin(20);
    c.insertBlock(centred);
    c.insertText(QStringLiteral("B. 大号\u2028第二行 ก 😀"), big);
    c.insertText(QStringLiteral("x2"), other);
    c.insertBlock(QTextBlockFormat());

    const QByteArray written = richtext::writeRtf(&doc);
    QTextDocument back;
    QVERIFY(richtext::readRtf(written, &back));
    QCOMPARE(rawText(back), rawText(doc));
    QCOMPARE(runs(back, fullFormat), runs(doc, fullFormat));
    QCOMPARE(back.findBlockByNumber(1).blockFormat().alignment(), Qt::AlignHCenter);
    QCOMPARE(back.findBlockByNumber(1).blockFormat().leftMargin(), 20.0);
    QCOMPARE(back.findBlockByNumber(0).blockFormat().alignment(), Qt::AlignLeft);

    QTextCursor find(&back);
    find.setPosition(back.toPlainText().indexOf(u'2') + 1);
    QCOMPARE(find.charFormat().property(QTextFormat::FontFamilies).toStringList().value(0), QStringLiteral("微软雅黑"));

    for (const char byte : written)
        QVERIFY2(uchar(byte) < 0x80, "the writer writes 7-bit RTF");
    QVERIFY(written.startsWith(R"({\rtf1\ansi\ansicpg936)"));
    QVERIFY(written.contains(R"({\f0\fnil\fcharset134\'cb\'ce\'cc\'e5;})"));
    QVERIFY(written.contains(R"(\uc2\u19979\'cf\'c2)")); // 下
    QVERIFY(written.contains(R"(\u3585 ?)"));            // ก has no GBK form
}

void TestRtf::roundTripKeepsPicturesAndTables()
{
    QTextDocument doc;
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
    QVERIFY(richtext::readRtf(richtext::writeRtf(&doc), &back));
    QCOMPARE(back.toPlainText(), QStringLiteral("图\ufffc\n甲\t乙\n\t丁\n后"));
    const QList<QTextImageFormat> found = images(back);
    QCOMPARE(found.size(), 1);
    QCOMPARE(QSizeF(found[0].width(), found[0].height()), QSizeF(30, 20));
    const QImage read = back.resource(QTextDocument::ImageResource, QUrl(found[0].name())).value<QImage>();
    QCOMPARE(read.convertToFormat(QImage::Format_RGB32), testImage());
}

// A reader that knows nothing of \u must still get the text from the GBK fallback bytes.
void TestRtf::writerOutputForOldReaders()
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("中文€ ก!"));
    QString written = QString::fromLatin1(richtext::writeRtf(&doc));
    written.remove(QRegularExpression(QStringLiteral(R"(\\uc?-?\d+ ?)")));
    QTextDocument back;
    QVERIFY(richtext::readRtf(written.toLatin1(), &back));
    QCOMPARE(back.toPlainText(), QStringLiteral("中文€ ?!"));
}

void TestRtf::plainToRtfRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("lines") << QStringLiteral("第一行\n第二行");
    QTest::newRow("trailing newline") << QStringLiteral("a\n");
    QTest::newRow("escaped characters") << QStringLiteral("{\\}\t**x**");
    QTest::newRow("empty") << QString();
}

void TestRtf::plainToRtfRoundTrip()
{
    QFETCH(QString, text);
    QCOMPARE(richtext::plainText(richtext::plainToRtf(text)), text);
}

void TestRtf::markup_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("paragraphs and breaks")
        << QStringLiteral("题干第一行\n第二行\n\n\n  \nA. 选项")
        << QStringList{QStringLiteral("题干第一行\u2028第二行|"), QStringLiteral("A. 选项|")};
    QTest::newRow("bold") << QStringLiteral("下列**不**正确的是")
                          << QStringList{QStringLiteral("下列|"), QStringLiteral("不|b"), QStringLiteral("正确的是|")};
    QTest::newRow("bold over a line break")
        << QStringLiteral("**a\nb** c") << QStringList{QStringLiteral("a\u2028b|b"), QStringLiteral(" c|")};
    QTest::newRow("unpaired marker") << QStringLiteral("2**3 and **x** y")
                                     << QStringList{QStringLiteral("2|"), QStringLiteral("3 and |b"),
                                                    QStringLiteral("x** y|")};
    QTest::newRow("markers do not cross paragraphs")
        << QStringLiteral("a**b\n\nc**d") << QStringList{QStringLiteral("a**b|"), QStringLiteral("c**d|")};
    QTest::newRow("crlf and escaped characters") << QStringLiteral("{x}\\\r\n\r\ny")
                                       << QStringList{QStringLiteral("{x}\\|"), QStringLiteral("y|")};
}

void TestRtf::markup()
{
    QFETCH(QString, markup);
    QFETCH(QStringList, expected);
    QTextDocument doc;
    QVERIFY(richtext::readRtf(richtext::markupToRtf(markup), &doc));
    QCOMPARE(runs(doc), expected);
}

EXAMDESK_TEST_MAIN(TestRtf)
#include "tst_rtf.moc"
