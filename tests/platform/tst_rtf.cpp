#include "RtfTestSupport.h"
#include "common/TestMain.h"
#include "platform/rtf/RtfFormats.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace {

using namespace rtftest;
using richtext::ReadResult;

// NotRtf and TooLarge both count as failure here.
bool readsWhole(const QByteArray &input, QTextDocument *doc)
{
    return richtext::readRtf(input, doc) == ReadResult::Read;
}

QString flags(const QTextCharFormat &f)
{
    QString d;
    // Any weight heavier than Medium counts as bold.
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
    // A missing brush prints "-", so no colour stays distinct from black.
    const auto brush = [&](int property) {
        return f.hasProperty(property) ? f.brushProperty(property).color().name() : QStringLiteral("-");
    };
    // An unset size prints 0, so italic text in red with no size or background reads "i 0 #ff0000
    // -".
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
            // A run is flushed only when the description changes: bold "a" followed by bold "b"
            // gives the single entry "ab|b". Runs never cross paragraphs, and an empty paragraph
            // adds no entry.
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

} // namespace

class TestRtf : public QObject
{
    Q_OBJECT

private slots:
    void readsText_data();
    void readsText();
    void malformedInputGivesText_data();
    void malformedInputGivesText();
    void oversizedInputIsReported();
    void charFormats_data();
    void charFormats();
    void sizeColourAndFont();
    void paragraphFormats();
    void associatedProperties_data();
    void associatedProperties();
    void shading();
    void hiddenText();
    void storedValues_data();
    void storedValues();
    void nonRtfLeavesDocumentAlone();
    void roundTripKeepsTextAndFormats();
    void writerOutputForOldReaders();
    void writerWritesGbkBytes();
    void writerRefusesWhatCannotBeRead();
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
    // A final \par closes its paragraph without opening an empty one; a second \par leaves one
    // empty last paragraph, as the next row shows.
    QTest::newRow("final par opens nothing") << rtf(R"(one\par)") << QStringLiteral("one");
    QTest::newRow("empty last paragraph") << rtf(R"(one\par\par)") << QStringLiteral("one\n");
    // A backslash followed by a newline acts as \par, while bare line ends in the file are not
    // text (next rows).
    QTest::newRow("backslash newline is par") << rtf("a\\\nb") << QStringLiteral("a\nb");
    // \line breaks within the paragraph as U+2028, so it stays one block.
    QTest::newRow("line and tab") << rtf(R"(a\line b\tab c)") << QStringLiteral("a\u2028b\tc");
    QTest::newRow("file newlines are not text") << rtf("a\r\nb\nc") << QStringLiteral("abc");
    QTest::newRow("escapes") << rtf(R"(\{x\}\\ a\~b\-c\_d)") << QStringLiteral("{x}\\ a\u00a0b\u00adc\u2011d");
    QTest::newRow("named characters") << rtf(R"(\ldblquote x\rdblquote\emdash\bullet)")
                                      << QStringLiteral("\u201cx\u201d\u2014\u2022");
    QTest::newRow("gbk escapes") << rtf(R"(\'d6\'d0\'ce\'c4abc)") << QStringLiteral("中文abc");
    QTest::newRow("gbk raw bytes") << rtf("\xd6\xd0\xce\xc4") << QStringLiteral("中文");
    // A GBK trail byte may fall in the ASCII range, so the raw '@' after \'81 completes one
    // character, and the x after it stays separate.
    QTest::newRow("gbk trail byte as ascii") << rtf(R"(\'81@x)") << QStringLiteral("丂x");
    // With no \ansicpg, the reader falls back to code page 936.
    QTest::newRow("936 assumed") << QByteArray(R"({\rtf1 \'d6\'d0})") << QStringLiteral("中");
    QTest::newRow("ansicpg1252") << QByteArray(R"({\rtf1\ansi\ansicpg1252 caf\'e9})") << QStringLiteral("café");
    // A font's \fcharset overrides the document code page. Under f0 (charset 0), \'e9 is é, and
    // under f1 (charset 134) the bytes are GBK. Closing the {\f0 group puts f1 back for \'ce\'c4.
    QTest::newRow("font charsets")
        << QByteArray(R"({\rtf1\ansi\ansicpg936{\fonttbl{\f0\fcharset0 Arial;}{\f1\fcharset134 X;}})"
                      R"(\f0\'e9\f1\'d6\'d0{\f0\'e9}\'ce\'c4})")
        << QStringLiteral("é中é文");
    QTest::newRow("uc1") << rtf(R"(\uc1\u20013?\u25991?x)") << QStringLiteral("中文x");
    QTest::newRow("uc0") << rtf(R"(\uc0\u20013 x)") << QStringLiteral("中x");
    // The two skipped bytes are a GBK form of the same character, so it shows once.
    QTest::newRow("uc2 gbk fallback") << rtf(R"(\uc2\u20013\'d6\'d0x)") << QStringLiteral("中x");
    // The skip counts \par as one unit and \'3f as the second, so neither a paragraph break nor a
    // '?' appears.
    QTest::newRow("uc counts a control word once") << rtf(R"(\uc2\u20013\par\'3fx)") << QStringLiteral("中x");
    QTest::newRow("uc scoped to group") << rtf(R"({\uc2\u20013\'d6\'d0}\u25991?x)") << QStringLiteral("中文x");
    // Skipping stops at the closing brace even with units still due, so "ab" survives.
    QTest::newRow("uc skip stops at brace") << rtf(R"({\uc3\u20013}ab)") << QStringLiteral("中ab");
    // A negative value is taken modulo 65536: -255 + 65536 = 65281 = U+FF01.
    QTest::newRow("negative u") << rtf(R"(\u-255?)") << QStringLiteral("\uff01");
    // -10179 gives 55357 (0xD83D) and -8704 gives 56832 (0xDE00): a high and low surrogate that
    // pair to U+1F600.
    QTest::newRow("surrogate pair") << rtf(R"(\u-10179?\u-8704?)") << QStringLiteral("\U0001F600");
    QTest::newRow("lone surrogate") << rtf(R"(\u-10179?x)") << QStringLiteral("\ufffdx");
    QTest::newRow("nested groups") << rtf("a{b{c{d}e}f}g") << QStringLiteral("abcdefg");
    QTest::newRow("unknown words") << rtf(R"(a\foo b\bar42 c)") << QStringLiteral("abc");
    // An unknown destination marked with \* is dropped whole, nested groups included.
    QTest::newRow("unknown star destination") << rtf(R"(a{\*\foo secret {x}}b)") << QStringLiteral("ab");
    QTest::newRow("known destinations") << rtf(R"({\info{\title T}}{\stylesheet{\s0 Normal;}}a{\header H}b)")
                                        << QStringLiteral("ab");
    QTest::newRow("field result") << rtf(R"({\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}})")
                                  << QStringLiteral("link");
    QTest::newRow("list text shows") << rtf(R"({\listtext 1.\tab}item)") << QStringLiteral("1.\titem");
    // \cell separates cells with a tab, so the empty middle cell gives two tabs, and \row ends the
    // paragraph.
    QTest::newRow("table row") << rtf(R"(\trowd\cellx1000\cellx2000\cellx3000\pard\intbl a\cell\cell c\cell\row x)")
                               << QStringLiteral("a\t\tc\nx");
    // Inside a cell, \par becomes a line break so the row stays one paragraph.
    QTest::newRow("par in a cell") << rtf(R"(\trowd\cellx1\pard\intbl a\par b\cell\row)") << QStringLiteral("a\u2028b");
    // Anything after the brace that closes the document is ignored.
    QTest::newRow("text after the document") << QByteArray(R"({\rtf1 a}b)") << QStringLiteral("a");
    QTest::newRow("whitespace before") << QByteArray(" \r\n{\\rtf1 a}") << QStringLiteral("a");
}

void TestRtf::readsText()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);
    QTextDocument doc;
    QVERIFY(readsWhole(input, &doc));
    QCOMPARE(rawText(doc), expected);
    // For every row, plainText must match the document's own plain text.
    QCOMPARE(richtext::plainText(input), doc.toPlainText());
}

void TestRtf::malformedInputGivesText_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected");

    const QByteArray letters40(40, 'q');
    QTest::newRow("unclosed groups") << QByteArray(R"({\rtf1 a{\b b{\i c)") << QStringLiteral("abc");
    // The first closing brace ends the document, so later braces and the b are not read.
    QTest::newRow("extra closing braces") << QByteArray(R"({\rtf1 a}}}}b)") << QStringLiteral("a");
    QTest::newRow("truncated hex") << QByteArray(R"({\rtf1 a\'d)") << QStringLiteral("a\ufffd");
    // After the bad digit, the 'g' and 'x' stay as text.
    QTest::newRow("bad hex digit") << QByteArray(R"({\rtf1 \'4gx})") << QStringLiteral("\ufffdgx");
    // A GBK lead byte whose group closes, or whose input ends, before its trail byte becomes
    // U+FFFD.
    QTest::newRow("lead byte without trail") << QByteArray(R"({\rtf1 {\'d6}a\'d6})") << QStringLiteral("\ufffda\ufffd");
    // A \bin count past the end of input consumes the rest as binary data.
    QTest::newRow("huge bin") << QByteArray(R"({\rtf1 a\bin999999999999 xyz}})") << QStringLiteral("a");
    // The space ends the word, and the three bytes "}}{" after it are data, so they close and open
    // no group; b stays inside the document.
    QTest::newRow("bin hides braces") << QByteArray("{\\rtf1 a\\bin3 }}{b}") << QStringLiteral("ab");
    // Nine hundred levels are within the nesting cap and read normally. At 100000 the deep text is
    // dropped, but the braces are still counted, so the b after them is read.
    QTest::newRow("nesting within the cap")
        << "{\\rtf1 a" + QByteArray(900, '{') + "deep" + QByteArray(900, '}') + "b}" << QStringLiteral("adeepb");
    QTest::newRow("100000 nested groups")
        << "{\\rtf1 a" + QByteArray(100000, '{') + "deep" + QByteArray(100000, '}') + "b}" << QStringLiteral("ab");
    QTest::newRow("100000 unclosed groups") << "{\\rtf1 a" + QByteArray(100000, '{') + "x" << QStringLiteral("a");
    // Unknown font numbers are ignored and the default font stays, so the later GBK bytes still
    // decode.
    QTest::newRow("font index out of range") << rtf(R"(\f99 a\f-5 b\f2147483647 c\'d6\'d0)") << QStringLiteral("abc中");
    QTest::newRow("colour index out of range")
        << rtf(R"({\colortbl;\red1;}\cf99999 a\cf-1 b\highlight7 c)") << QStringLiteral("abc");
    QTest::newRow("uc at the end") << QByteArray(R"({\rtf1 a\uc9\u20013)") << QStringLiteral("a中");
    // The huge skip consumes "bc" and stops at the brace, so the d after it shows.
    QTest::newRow("uc huge") << QByteArray(R"({\rtf1 a{\uc2147483647\u20013 bc}d})") << QStringLiteral("a中d");
    QTest::newRow("u out of range") << QByteArray(R"({\rtf1 \u99999999999 a})") << QStringLiteral("\ufffd");
    QTest::newRow("40-letter word") << "{\\rtf1 a\\" + letters40 + " b}" << QStringLiteral("ab");
    // A word of 40 letters is ignored whole even when it starts like \par, so no paragraph break
    // appears.
    QTest::newRow("40-letter word starting like a known one")
        << "{\\rtf1 a\\par" + letters40 + " b}" << QStringLiteral("ab");
    QTest::newRow("huge parameter") << QByteArray(R"({\rtf1 \fs99999999999999999999999 a\li-9999999999 b})")
                                    << QStringLiteral("ab");
    QTest::newRow("backslash at the end") << QByteArray("{\\rtf1 a\\") << QStringLiteral("a");
    static const char controls[] = "{\\rtf1\\uc0 a\0b\x01\\'00c\\u13 d}";
    QTest::newRow("control bytes") << QByteArray(controls, sizeof controls - 1) << QStringLiteral("abcd");
    QTest::newRow("frame markers") << QByteArray(R"({\rtf1\uc0 a\u-560 b\u8233 c})")
                                   << QStringLiteral("a\ufffdb\u2028c");
    // Input that opens a document and then ends still counts as read, with no text.
    QTest::newRow("empty") << QByteArray("{\\rtf") << QString();
    QTest::newRow("star before text") << QByteArray(R"({\rtf1 a\*b})") << QStringLiteral("ab");
    QTest::newRow("picture never closed") << QByteArray(R"({\rtf1 a{\pict\pngblip 89504e47)") << QStringLiteral("a");
    // A \pict nested inside another is skipped with it, and reading resumes after the outer group.
    QTest::newRow("nested pict") << QByteArray(R"({\rtf1 a{\pict{\pict x}ff}b})") << QStringLiteral("ab");
}

void TestRtf::malformedInputGivesText()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);
    QTextDocument doc;
    QVERIFY(readsWhole(input, &doc));
    QCOMPARE(rawText(doc), expected);
    QCOMPARE(richtext::plainText(input), doc.toPlainText());
}

// The reader takes a value up to the writer's limit whole and refuses anything longer outright, so that a text
// never shows cut short.
void TestRtf::oversizedInputIsReported()
{
    const QByteArray head = R"({\rtf1 abc{\*\x )";
    const QByteArray tail = "}def}";
    // The filler sits in a skipped destination, so the document fits exactly MaxRtfInput bytes yet
    // reads as "abcdef".
    const QByteArray fits = head + QByteArray(richtext::MaxRtfInput - head.size() - tail.size(), 'x') + tail;
    QCOMPARE(fits.size(), richtext::MaxRtfInput);
    QTextDocument doc;
    QCOMPARE(richtext::readRtf(fits, &doc), ReadResult::Read);
    QCOMPARE(doc.toPlainText(), QStringLiteral("abcdef"));

    const QByteArray tooLong = head + QByteArray(richtext::MaxRtfInput, 'x') + tail;
    doc.setPlainText(QStringLiteral("old"));
    // Refused input leaves the document as it was.
    QCOMPARE(richtext::readRtf(tooLong, &doc), ReadResult::TooLarge);
    QCOMPARE(doc.toPlainText(), QStringLiteral("old"));
    // loadRichText clears the document instead of keeping the old text.
    QCOMPARE(richtext::loadRichText(tooLong, &doc), ReadResult::TooLarge);
    QVERIFY(doc.isEmpty());
    QCOMPARE(richtext::plainText(tooLong), QString());
    // A plain value has no such limit: it is text, not a document to lay out.
    QCOMPARE(richtext::loadRichText(QByteArray(richtext::MaxRtfInput + 1, 'y'), &doc), ReadResult::Read);
}

void TestRtf::charFormats_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("groups") << rtf(R"({\b bold} plain {\i it})") << QStringList{"bold|b", " plain |", "it|i"};
    // A control word with parameter 0 turns its property off.
    QTest::newRow("switch off with 0") << rtf(R"(\b a\b0 b\i c\i0 d)") << QStringList{"a|b", "b|", "c|i", "d|"};
    QTest::newRow("underline") << rtf(R"(\ul a\ulnone b\uldb c\ul0 d)") << QStringList{"a|u", "b|", "c|u", "d|"};
    QTest::newRow("plain resets") << rtf(R"(\b\i\ul a\plain b)") << QStringList{"a|biu", "b|"};
    QTest::newRow("group restores") << rtf(R"(\b a{\b0\i b}c)") << QStringList{"a|b", "b|i", "c|b"};
    // Strike inside the group keeps the subscript from \sub 3, giving "s_".
    QTest::newRow("scripts and strike") << rtf(R"(x\super 2\nosupersub y\sub 3{\strike z})")
                                        << QStringList{"x|", "2|^", "y|", "3|_", "z|s_"};
    // \pard resets paragraph properties only, so bold carries on.
    QTest::newRow("pard keeps the run") << rtf(R"(\b a\par\pard b)") << QStringList{"a|b", "b|b"};
    QTest::newRow("gbk in a bold run") << rtf(R"(\'d6\'d0{\b\'ce\'c4})") << QStringList{"中|", "文|b"};
}

void TestRtf::charFormats()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, expected);
    QTextDocument doc;
    QVERIFY(readsWhole(input, &doc));
    QCOMPARE(runs(doc), expected);
}

void TestRtf::sizeColourAndFont()
{
    QTextDocument doc;
    QVERIFY(readsWhole(rtf(R"({\colortbl;\red255\green0\blue0;\red0\green0\blue255;})"
                           R"(\fs28 a\cf1 b{\cf2\highlight1 c}\cf9 d\cf0\fs0 e)"),
                       &doc));
    QList<QTextCharFormat> formats;
    for (auto it = doc.begin().begin(); !it.atEnd(); ++it)
        formats << it.fragment().charFormat();
    // Each of the five letters has a different format, so each makes its own fragment.
    QCOMPARE(formats.size(), 5);
    // \fs is in half-points: 28 gives 14.
    QCOMPARE(formats[0].fontPointSize(), 14.0);
    QVERIFY(!formats[0].hasProperty(QTextFormat::ForegroundBrush));
    QCOMPARE(formats[1].foreground().color(), QColor(255, 0, 0));
    QCOMPARE(formats[2].foreground().color(), QColor(0, 0, 255));
    QCOMPARE(formats[2].background().color(), QColor(255, 0, 0));
    // \cf9 names a colour the table lacks, so "d" gets no foreground rather than keeping the blue.
    QVERIFY(!formats[3].hasProperty(QTextFormat::ForegroundBrush));
    // \fs0 leaves the size unset instead of setting zero.
    QVERIFY(!formats[4].hasProperty(QTextFormat::FontPointSize));
    // The first run has no \f, yet its family comes back as 宋体.
    QCOMPARE(formats[0].property(QTextFormat::FontFamilies).toStringList(), QStringList{QStringLiteral("宋体")});
}

void TestRtf::paragraphFormats()
{
    QTextDocument doc;
    QVERIFY(readsWhole(rtf(R"(\qc a\par b\par\pard\qr c\par\pard\li300\fi-150\qj d)"), &doc));
    QCOMPARE(doc.blockCount(), 4);
    const auto block = [&](int n) { return doc.findBlockByNumber(n).blockFormat(); };
    QCOMPARE(block(0).alignment(), Qt::AlignHCenter);
    QCOMPARE(block(1).alignment(), Qt::AlignHCenter); // \par does not reset paragraph properties; \pard does
    QCOMPARE(block(2).alignment(), Qt::AlignRight);
    QCOMPARE(block(3).alignment(), Qt::AlignJustify);
    // Twips are converted at 1440 a inch to 96 a inch: 300 × 96 / 1440 = 20, and -150 gives -10.
    QCOMPARE(block(3).leftMargin(), 20.0);
    QCOMPARE(block(3).textIndent(), -10.0);
}

// Word writes the font, size, bold and italic of Chinese text as associated properties after \dbch, and those of
// right-to-left scripts after \rtlch; each applies to its own kind of character.
void TestRtf::associatedProperties_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");

    // The \rtlch \af13\afs24 apply to right-to-left text only. \b and \fs24 apply to all text,
    // hence bold at 12.
    QTest::newRow("word's usual run") << QByteArray(R"({\rtlch\fcs1 \af13\afs24 \ltrch\fcs0 \b\f13\fs24\insrsid2 )"
                                                    R"(\hich\af13\dbch\af13\loch\f13 \'ce\'c4\'d7\'d6})")
                                      << QStringList{"文字|b 12 宋体"};
    // \ab and \afs32 after \dbch apply to the Chinese character only; the ASCII letters take \loch
    // \f0 \fs21, which is 10.5 pt.
    QTest::newRow("bold and size after dbch")
        << QByteArray(R"({\hich\af0\dbch\af13\ab\afs32\loch\f0\fs21 ab\'d6\'d0c})")
        << QStringList{"ab| 10.5 Times", "中|b 16 宋体", "c| 10.5 Times"};
    // \ai0 after \loch removes italic from ASCII only; the Chinese character keeps \i.
    QTest::newRow("italic off for ascii")
        << QByteArray(R"({\i\loch\ai0\dbch\f13 x\'d6\'d0})") << QStringList{"x| 0 宋体", "中|i 0 宋体"};
    // \b without the a-prefix applies to both kinds of character.
    QTest::newRow("double-byte run") << QByteArray(R"({\loch\af0\hich\af0\dbch\f13\b \'d6\'d0ab})")
                                     << QStringList{"中|b 0 宋体", "ab|b 0 Times"};
    QTest::newRow("complex-script properties do not apply")
        << QByteArray(R"({\rtlch\fcs1 \ab\ai\af0\afs40 \ltrch\fcs0 \f13\fs24 \'d6\'d0a})")
        << QStringList{"中a| 12 宋体"};
    // GBK bytes take the \dbch font even while f0 is current.
    QTest::newRow("chinese bytes under a western font")
        << QByteArray(R"({\hich\af0\dbch\af13\loch\f0 a\'d6\'d0})") << QStringList{"a| 0 Times", "中| 0 宋体"};
    QTest::newRow("plain resets") << QByteArray(R"({\dbch\af13\ab\loch\f13\plain\f13 \'d6\'d0})")
                                  << QStringList{"中| 0 宋体"};
    QTest::newRow("group restores") << QByteArray(R"(\f13{\dbch\ab\loch a\'d6\'d0}\'ce\'c4)")
                                    << QStringList{"a| 0 宋体", "中|b 0 宋体", "文| 0 宋体"};
}

void TestRtf::associatedProperties()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);
    // A header with f0 (charset 0) and f13 (charset 134) wraps each row's body. f13's name is
    // written as GBK escapes and reads back as the family the expectations name.
    const QByteArray input = R"({\rtf1\ansi\ansicpg936\deff0{\fonttbl{\f0\froman\fcharset0 Times;})"
                             R"({\f13\fnil\fcharset134 \'cb\'ce\'cc\'e5;}})" +
                             body + '}';
    QTextDocument doc;
    QVERIFY(readsWhole(input, &doc));
    // Flags, point size (0 when unset) and the first font family.
    const auto describe = [](const QTextCharFormat &f) -> QString {
        return flags(f) + u' ' + QString::number(f.fontPointSize()) + u' ' +
               f.property(QTextFormat::FontFamilies).toStringList().value(0);
    };
    QCOMPARE(runs(doc, describe), expected);
}

void TestRtf::shading()
{
    QTextDocument doc;
    QVERIFY(readsWhole(rtf(R"({\colortbl;\red255\green0\blue0;\red0\green255\blue0;})"
                           R"({\chshdng0\chcbpat1 a}{\chcbpat1\highlight2 b}{\chcbpat0 c})"),
                       &doc));
    // \chcbpat sets the background and \chshdng0 does not cancel it. \highlight overrides
    // \chcbpat, and \chcbpat0 leaves no background.
    const QStringList expected{"a| 0 - #ff0000", "b| 0 - #00ff00", "c| 0 - -"};
    QCOMPARE(runs(doc, fullFormat), expected);
}

// Hidden text does not show, neither in the document nor in plainText(), and a document written again keeps it.
void TestRtf::hiddenText()
{
    // Hidden runs sit in three paragraphs and one table cell. One is bold, one holds GBK bytes,
    // and in x\v0 y only the x is hidden.
    const QByteArray input = rtf(R"(a{\v secret}b\par{\b\v bold \'d2\'fe}c{\v x\v0 y}\par)"
                                 R"(\trowd\cellx1\cellx2\pard\intbl p\cell{\v h}\cell\row)");
    QTextDocument doc;
    QVERIFY(readsWhole(input, &doc));
    // Each hidden run stands as a single U+FFFC in the document, while plainText leaves it out.
    QCOMPARE(doc.toPlainText(), QStringLiteral("a\ufffcb\n\ufffcc\ufffcy\np\t\ufffc"));
    QCOMPARE(richtext::plainText(input), QStringLiteral("ab\ncy\np\t"));

    const auto hidden = [](const QTextDocument &d) {
        QStringList out;
        for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                // hiddenText returns a null string for a visible fragment and the hidden run's
                // text otherwise.
                if (const QString h = richtext::hiddenText(it.fragment().charFormat()); !h.isNull())
                    out << h + u'|' + flags(it.fragment().charFormat());
            }
        }
        return out;
    };
    const QStringList expected{"secret|", "bold 隐|b", "x|", "h|"};
    QCOMPARE(hidden(doc), expected);

    // Laid out, a hidden word takes no room.
    QTextDocument shown;
    shown.setPlainText(QStringLiteral("ab"));
    QTextDocument withHidden;
    QVERIFY(readsWhole(rtf(R"(a{\v secret words}b)"), &withHidden));
    // Within 3 units of width, the hidden words take no room when laid out.
    QVERIFY(qAbs(withHidden.idealWidth() - shown.idealWidth()) < 3);

    const QByteArray written = richtext::writeRtf(&doc);
    QTextDocument back;
    QVERIFY(readsWhole(written, &back));
    QCOMPARE(hidden(back), expected);
    QCOMPARE(back.toPlainText(), doc.toPlainText());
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
    QCOMPARE(richtext::readRtf("plain {\\rtf1 x}", &doc), ReadResult::NotRtf);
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

    // The first paragraph mixes default-format text with bold and with italic red text holding
    // braces, a backslash, a tab, a no-break space and the euro sign.
    c.insertText(QStringLiteral("1. 下列说法中正确的是（  ）"), QTextCharFormat());
    c.insertText(QStringLiteral("重点"), bold);
    c.insertText(QStringLiteral("A.{x}\\y\tz\u00a0€"), italicRed);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setLeftMargin(20);
    c.insertBlock(centred);
    // U+2028, a Thai letter with no GBK form, and an emoji outside the BMP.
    c.insertText(QStringLiteral("B. 大号\u2028第二行 ก 😀"), big);
    c.insertText(QStringLiteral("x2"), other);
    c.insertBlock(QTextBlockFormat());

    const QByteArray written = richtext::writeRtf(&doc);
    QTextDocument back;
    QVERIFY(readsWhole(written, &back));
    QCOMPARE(rawText(back), rawText(doc));
    QCOMPARE(runs(back, fullFormat), runs(doc, fullFormat));
    QCOMPARE(back.findBlockByNumber(1).blockFormat().alignment(), Qt::AlignHCenter);
    QCOMPARE(back.findBlockByNumber(1).blockFormat().leftMargin(), 20.0);
    // The centring and margin of the second paragraph must not leak into the first.
    QCOMPARE(back.findBlockByNumber(0).blockFormat().alignment(), Qt::AlignLeft);

    QTextCursor find(&back);
    // A cursor's charFormat is that of the character before its position, so this reads the format
    // of the '2'.
    find.setPosition(back.toPlainText().indexOf(u'2') + 1);
    QCOMPARE(find.charFormat().property(QTextFormat::FontFamilies).toStringList().value(0), QStringLiteral("微软雅黑"));

    for (const char byte : written)
        QVERIFY2(uchar(byte) < 0x80, "the writer writes 7-bit RTF");
    QVERIFY(written.startsWith(R"({\rtf1\ansi\ansicpg936)"));
    // Font 0 is charset 134, with its name written as GBK escapes.
    QVERIFY(written.contains(R"({\f0\fnil\fcharset134\'cb\'ce\'cc\'e5;})"));
    QVERIFY(written.contains(R"(\'cf\'c2)")); // 下
    QVERIFY(written.contains(R"(\u3585 ?)")); // ก has no GBK form
    QCOMPARE(written.count("\\uc"), 1);
}

// A reader that knows nothing of \u must still get the text from the GBK fallback bytes.
void TestRtf::writerOutputForOldReaders()
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("中文€ ก!"));
    QString written = QString::fromLatin1(richtext::writeRtf(&doc));
    written.remove(QRegularExpression(QStringLiteral(R"(\\uc?-?\d+ ?)")));
    QTextDocument back;
    QVERIFY(readsWhole(written.toLatin1(), &back));
    // Chinese characters and € come back from their GBK bytes; the Thai letter, which has none,
    // leaves its '?'.
    QCOMPARE(back.toPlainText(), QStringLiteral("中文€ ?!"));
}

// Chinese text goes out as GBK bytes only: eight bytes a character, where \uN with its fallback took sixteen.
void TestRtf::writerWritesGbkBytes()
{
    const QString sentence = QStringLiteral("下列关于细胞结构和功能的叙述，正确的是（　　）。");
    QString text;
    for (int i = 0; i < 40; ++i)
        text += sentence;
    QTextDocument doc;
    doc.setPlainText(text);
    const QByteArray written = richtext::writeRtf(&doc);
    // Eight bytes a character, \'xx\'yy, plus 200 bytes for the header.
    QVERIFY2(written.size() < 8 * text.size() + 200, QByteArray::number(written.size()));
    QVERIFY(!QString::fromLatin1(written).contains(QRegularExpression(QStringLiteral(R"(\\u-?\d)"))));
    QCOMPARE(richtext::plainText(written), text);
}

// What the reader would refuse, the writer refuses first, with a message for the candidate.
void TestRtf::writerRefusesWhatCannotBeRead()
{
    // One character more than MaxRtfInput / 8, at 8 bytes each, is already past the limit before
    // the header is counted.
    const QString text(richtext::MaxRtfInput / 8 + 1, u'中');
    try {
        richtext::plainToRtf(text);
        QFAIL("written");
    } catch (const richtext::RtfTooLarge &e) {
        QVERIFY(e.size() > richtext::MaxRtfInput);
        QVERIFY(e.message().contains(QStringLiteral("无法保存")));
        QVERIFY(e.message().contains(QStringLiteral("16.0 MB")));
    }
    // With 100 fewer characters, 800 bytes less, the text fits and reads back whole.
    QCOMPARE(richtext::plainText(richtext::plainToRtf(text.left(text.size() - 100))).size(), text.size() - 100);
}

void TestRtf::plainToRtfRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("lines") << QStringLiteral("第一行\n第二行");
    QTest::newRow("trailing newline") << QStringLiteral("a\n");
    // In plainToRtf, "**" stays literal; only markupToRtf treats it as a marker.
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

    // One newline becomes U+2028 inside the paragraph. A run of blank lines, including one of
    // spaces only, makes a single paragraph break.
    QTest::newRow("paragraphs and breaks")
        << QStringLiteral("题干第一行\n第二行\n\n\n  \nA. 选项")
        << QStringList{QStringLiteral("题干第一行\u2028第二行|"), QStringLiteral("A. 选项|")};
    QTest::newRow("bold") << QStringLiteral("下列**不**正确的是")
                          << QStringList{QStringLiteral("下列|"), QStringLiteral("不|b"), QStringLiteral("正确的是|")};
    QTest::newRow("bold over a line break")
        << QStringLiteral("**a\nb** c") << QStringList{QStringLiteral("a\u2028b|b"), QStringLiteral(" c|")};
    // Markers pair left to right: the first two bold "3 and ", and the third, which has no
    // partner, stays as text.
    QTest::newRow("unpaired marker") << QStringLiteral("2**3 and **x** y")
                                     << QStringList{QStringLiteral("2|"), QStringLiteral("3 and |b"),
                                                    QStringLiteral("x** y|")};
    QTest::newRow("markers do not cross paragraphs")
        << QStringLiteral("a**b\n\nc**d") << QStringList{QStringLiteral("a**b|"), QStringLiteral("c**d|")};
    // CRLF is treated as a newline, and braces and backslashes come back as written.
    QTest::newRow("crlf and escaped characters")
        << QStringLiteral("{x}\\\r\n\r\ny") << QStringList{QStringLiteral("{x}\\|"), QStringLiteral("y|")};
}

void TestRtf::markup()
{
    QFETCH(QString, markup);
    QFETCH(QStringList, expected);
    QTextDocument doc;
    QVERIFY(readsWhole(richtext::markupToRtf(markup), &doc));
    QCOMPARE(runs(doc), expected);
}

EXAMDESK_TEST_MAIN(TestRtf)
#include "tst_rtf.moc"
