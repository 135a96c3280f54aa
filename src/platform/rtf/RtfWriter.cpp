#include "platform/rtf/RtfWriter.h"

#include "platform/rtf/PictureDecoder.h"
#include "platform/rtf/RtfFormats.h"
#include "platform/rtf/RtfParser.h"
#include "platform/rtf/TextCodec.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <cmath>
#include <optional>
#include <vector>

namespace richtext {

namespace {

using detail::TwipsPerPixel;
constexpr int TableWidthTw = 9000; // a table's cells share the width of an A4 page's text

// The clamp keeps the product well inside int range: 1e6 px times 15 is 1.5e7 twips. A value of 10
// px gives 150 twips.
int twips(double pixels)
{
    return int(std::lround(std::clamp(pixels, -1.0e6, 1.0e6) * TwipsPerPixel));
}

QString defaultFamily()
{
    // This family is always entry 0 of the font table, matching \deff0, so runs in it need no \f
    // word.
    return QStringLiteral("宋体");
}

QString familyOf(const QTextCharFormat &fmt)
{
    // Only the first family of the list is written.
    return fmt.property(QTextFormat::FontFamilies).toStringList().value(0);
}

// Appends RTF to a byte array, keeping track of what a correct file needs: a space after a control word only
// when text follows it. The header sets \uc1 once: every \u is followed by one ?.
class RtfOut
{
public:
    QByteArray out;

    // Marks that a control word was just written, so the next literal character must be preceded
    // by a delimiting space.
    void word(const char *name)
    {
        out += '\\';
        out += name;
        m_delim = true;
    }
    // For example word("fs", 24) appends \fs24.
    void word(const char *name, qint64 n)
    {
        word(name);
        out += QByteArray::number(n);
    }
    void open()
    {
        out += '{';
        m_delim = false;
    }
    void close()
    {
        out += '}';
        m_delim = false;
    }
    void newline()
    {
        out += "\r\n";
        m_delim = false;
    }
    // After \b, the literal x is written as "\b x", so the reader does not take x as part of the
    // word.
    void literal(char c)
    {
        if (m_delim)
            out += ' ';
        m_delim = false;
        out += c;
    }

    void text(QStringView text)
    {
        for (const QChar qc : text) {
            const char16_t c = qc.unicode();
            switch (c) {
            case u'\\':
            case u'{':
            case u'}':
                // Backslash and braces are escaped as control symbols. A control symbol needs no
                // delimiting space, so m_delim is cleared.
                out += '\\';
                out += char(c);
                m_delim = false;
                break;
            case u'\t':
                word("tab");
                break;
            case QChar::LineSeparator:
            case u'\n':
                word("line");
                break;
            case QChar::Nbsp:
                // No-break space, non-breaking hyphen and soft hyphen go out as the control
                // symbols \~, \_ and \-.
                symbol('~');
                break;
            case u'\u2011':
                symbol('_');
                break;
            case QChar::SoftHyphen:
                symbol('-');
                break;
            default:
                // Control characters below 0x20 other than tab and newline are dropped.
                if (c >= 0x80)
                    nonAscii(c);
                else if (c >= 0x20)
                    literal(char(c));
                break;
            }
        }
    }

    // Font names go out as GBK bytes, the way Chinese Windows writes them, since a font table is read before any
    // reader has seen a \u.
    void fontName(QStringView name)
    {
        for (const QChar qc : name) {
            const char16_t c = qc.unicode();
            if (c < 0x80) {
                // A ; would end the name and a brace its group; as a \'hh byte each is just a character.
                if (c < 0x20 || c == u';' || c == u'\\' || c == u'{' || c == u'}')
                    hexBytes(QByteArray(1, char(c)));
                else
                    literal(char(c));
            } else {
                nonAscii(c);
            }
        }
    }

    // The picture's bytes in hex, in lines of 128 digits.
    void hexData(const QByteArray &data)
    {
        static constexpr char Digits[] = "0123456789abcdef";
        // Each 64 input bytes make one line: a CRLF followed by 128 digits. The buffer is resized
        // to exactly 2·size + 2·lines; for 100 bytes that is 200 + 4 = 204.
        const qsizetype lines = (data.size() + 63) / 64;
        const qsizetype start = out.size();
        out.resize(start + data.size() * 2 + lines * 2);
        char *d = out.data() + start;
        for (qsizetype i = 0; i < data.size(); ++i) {
            if (i % 64 == 0) {
                *d++ = '\r';
                *d++ = '\n';
            }
            *d++ = Digits[uchar(data[i]) >> 4];
            *d++ = Digits[uchar(data[i]) & 15];
        }
        m_delim = false;
    }

private:
    void symbol(char c)
    {
        out += '\\';
        out += c;
        m_delim = false;
    }

    void hexBytes(const QByteArray &bytes)
    {
        static constexpr char Digits[] = "0123456789abcdef";
        for (const char b : bytes) {
            out += "\\'";
            out += Digits[uchar(b) >> 4];
            out += Digits[uchar(b) & 15];
        }
        m_delim = false;
    }

    // GBK bytes where GBK has the character, which every reader of \ansicpg936 understands; \uN otherwise.
    void nonAscii(char16_t c)
    {
        auto it = m_gbkCache.constFind(c);
        if (it == m_gbkCache.cend())
            it = m_gbkCache.insert(c, m_gbk.encode(c));
        if (!it->isEmpty()) {
            hexBytes(*it);
            return;
        }
        word("u", c > 32767 ? int(c) - 65536 : int(c));
        literal('?');
    }

    detail::GbkEncoder m_gbk;
    QHash<char16_t, QByteArray> m_gbkCache;
    bool m_delim = false;
};

// Refuses output the reader would refuse.
void checkSize(const QByteArray &rtf)
{
    // Throws RtfTooLarge; callers get either complete output or an exception, never a partial
    // result.
    if (rtf.size() > MaxRtfInput)
        throw RtfTooLarge(rtf.size());
}

void writeHeader(RtfOut &rtf, const QStringList &fonts, const std::vector<QRgb> &colors)
{
    rtf.open();
    rtf.word("rtf", 1);
    rtf.word("ansi");
    rtf.word("ansicpg", 936);
    rtf.word("deff", 0);
    rtf.word("uc", 1);
    rtf.newline();
    rtf.open();
    rtf.word("fonttbl");
    // Each font gets \fN at its position in the list, the same index DocWriter records in
    // m_fontIndex.
    for (int i = 0; i < fonts.size(); ++i) {
        rtf.open();
        rtf.word("f", i);
        rtf.word("fnil");
        rtf.word("fcharset", 134);
        rtf.fontName(fonts[i]);
        rtf.literal(';');
        rtf.close();
    }
    rtf.close();
    rtf.newline();
    rtf.open();
    rtf.word("colortbl");
    rtf.literal(';'); // entry 0, the "auto" colour that text without a colour keeps
    // The colour at position i of the list becomes table entry i+1, because entry 0 is the auto
    // colour.
    for (const QRgb c : colors) {
        rtf.word("red", qRed(c));
        rtf.word("green", qGreen(c));
        rtf.word("blue", qBlue(c));
        rtf.literal(';');
    }
    rtf.close();
    rtf.newline();
}

class DocWriter
{
public:
    // The default family is added first so it gets index 0. Every fragment's family and colours
    // are gathered now because the tables are written before any text.
    explicit DocWriter(const QTextDocument *doc) : m_doc(doc)
    {
        addFont(defaultFamily());
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                if (const QString family = familyOf(f); !family.isEmpty())
                    addFont(family);
                addColor(f, QTextFormat::ForegroundBrush);
                addColor(f, QTextFormat::BackgroundBrush);
            }
        }
    }

    QByteArray write()
    {
        writeHeader(m_rtf, m_fonts, m_colors);
        writeFrame(m_doc->rootFrame());
        m_rtf.close();
        checkSize(m_rtf.out);
        return m_rtf.out;
    }

private:
    static bool hasColor(const QTextCharFormat &f, int property)
    {
        // A brush with Qt::NoBrush counts as no colour, so it adds no table entry and writes no
        // \cf or \highlight.
        return f.hasProperty(property) && f.brushProperty(property).style() != Qt::NoBrush;
    }

    void addFont(const QString &family)
    {
        if (!m_fontIndex.contains(family)) {
            m_fontIndex.insert(family, int(m_fonts.size()));
            m_fonts.append(family);
        }
    }

    void addColor(const QTextCharFormat &f, int property)
    {
        if (!hasColor(f, property))
            return;
        const QRgb rgb = f.brushProperty(property).color().rgb();
        if (!m_colorIndex.contains(rgb)) {
            m_colors.push_back(rgb);
            // The index is the size after the push, so the first colour gets 1.
            m_colorIndex.insert(rgb, int(m_colors.size())); // index 0 is the "auto" colour
        }
    }

    int colorIndex(const QTextCharFormat &f, int property) const
    {
        // An unknown colour yields 0, the auto entry. Every brush that passes hasColor was added
        // in the constructor.
        return m_colorIndex.value(f.brushProperty(property).color().rgb());
    }

    // Frames nest only as deep as the document a window built, never from outside input.
    void writeFrame(const QTextFrame *frame)
    {
        // Nested frames that are not tables are flattened into the same paragraph stream. Every
        // block outside a table ends with \par.
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            if (const QTextFrame *child = it.currentFrame()) {
                if (const auto *table = qobject_cast<const QTextTable *>(child))
                    writeTable(table);
                else
                    writeFrame(child);
            } else {
                writeBlock(it.currentBlock(), false);
                m_rtf.word("par");
                m_rtf.newline();
            }
        }
    }

    void writeTable(const QTextTable *table)
    {
        // At least one column is assumed so the \cellx division never divides by zero.
        const int columns = std::max(1, table->columns());
        for (int r = 0; r < table->rows(); ++r) {
            m_rtf.word("trowd");
            for (int c = 0; c < columns; ++c)
                m_rtf.word("cellx", qint64(TableWidthTw) * (c + 1) / columns);
            for (int c = 0; c < columns; ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                bool first = true;
                // A cell spanned by its neighbour is written empty so that the row keeps its columns.
                if (cell.row() == r && cell.column() == c) {
                    for (auto it = cell.begin(); !it.atEnd(); ++it) {
                        // Frames nested inside a cell are skipped; only the cell's own blocks are
                        // written.
                        if (it.currentFrame())
                            continue;
                        // \par separates blocks inside a cell but does not follow the last one,
                        // because \cell ends that paragraph.
                        if (!std::exchange(first, false))
                            m_rtf.word("par");
                        writeBlock(it.currentBlock(), true);
                    }
                }
                // An empty or spanned cell still gets \pard\intbl, so its \cell is read as part of
                // the table.
                if (first) {
                    m_rtf.word("pard");
                    m_rtf.word("intbl");
                }
                m_rtf.word("cell");
            }
            m_rtf.word("row");
            m_rtf.newline();
        }
    }

    void writeBlock(const QTextBlock &block, bool inTable)
    {
        const QTextBlockFormat bf = block.blockFormat();
        m_rtf.word("pard");
        if (inTable)
            m_rtf.word("intbl");
        // Only horizontal bits are checked. Left alignment writes nothing, since it is RTF's
        // default.
        const Qt::Alignment align = bf.alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignHCenter)
            m_rtf.word("qc");
        else if (align & Qt::AlignRight)
            m_rtf.word("qr");
        else if (align & Qt::AlignJustify)
            m_rtf.word("qj");
        if (const int li = twips(bf.leftMargin()); li != 0)
            m_rtf.word("li", li);
        if (const int ri = twips(bf.rightMargin()); ri != 0)
            m_rtf.word("ri", ri);
        if (const int fi = twips(bf.textIndent()); fi != 0)
            m_rtf.word("fi", fi);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat f = fragment.charFormat();
            if (f.isImageFormat()) {
                // An image fragment of length n holds n images with the same format, and each one
                // is written.
                for (qsizetype i = 0; i < fragment.length(); ++i)
                    writeImage(f.toImageFormat());
                continue;
            }
            if (const QString hidden = hiddenText(f); !hidden.isNull()) {
                // Each character of a hidden fragment stands for one hidden run. Each is written
                // as its own group: the run's formatting, then \v, then the text from the format.
                for (qsizetype i = 0; i < fragment.length(); ++i) {
                    m_rtf.open();
                    for (const RunWord &w : runWords(f))
                        w.hasParam ? m_rtf.word(w.name, w.param) : m_rtf.word(w.name);
                    m_rtf.word("v");
                    m_rtf.text(hidden);
                    m_rtf.close();
                }
                continue;
            }
            const std::vector<RunWord> words = runWords(f);
            // A group is opened only when the run has formatting, so unformatted text is written
            // without braces.
            if (!words.empty()) {
                m_rtf.open();
                for (const RunWord &w : words)
                    w.hasParam ? m_rtf.word(w.name, w.param) : m_rtf.word(w.name);
            }
            m_rtf.text(fragment.text());
            if (!words.empty())
                m_rtf.close();
        }
    }

    struct RunWord
    {
        const char *name;
        bool hasParam = false;
        qint64 param = 0;
    };

    std::vector<RunWord> runWords(const QTextCharFormat &f) const
    {
        std::vector<RunWord> words;
        if (const QString family = familyOf(f); !family.isEmpty() && family != defaultFamily())
            words.push_back({"f", true, m_fontIndex.value(family)});
        if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
            words.push_back({"fs", true, std::lround(std::min(f.fontPointSize(), 1638.0) * 2)});
        // Any weight above Medium counts as bold.
        if (f.hasProperty(QTextFormat::FontWeight) && f.fontWeight() > QFont::Medium)
            words.push_back({"b"});
        if (f.fontItalic())
            words.push_back({"i"});
        if (f.fontUnderline())
            words.push_back({"ul"});
        if (f.fontStrikeOut())
            words.push_back({"strike"});
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            words.push_back({"super"});
        else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
            words.push_back({"sub"});
        if (hasColor(f, QTextFormat::ForegroundBrush))
            words.push_back({"cf", true, colorIndex(f, QTextFormat::ForegroundBrush)});
        // A character background is written as \highlight, which the reader maps back to the
        // background.
        if (hasColor(f, QTextFormat::BackgroundBrush))
            words.push_back({"highlight", true, colorIndex(f, QTextFormat::BackgroundBrush)});
        return words;
    }

    void writeImage(const QTextImageFormat &f)
    {
        std::optional<PictureSource> source = PictureSource::of(f);
        // When the format gives no source, the document's image resource is encoded. A picture
        // with neither, or with no bytes, is left out.
        if (!source)
            source = encodeResource(f);
        if (!source || source->data.isEmpty())
            return;
        static constexpr const char *TypeWords[] = {"pngblip",   "jpegblip", "dibitmap",   "wbitmap",
                                                    "wmetafile", "emfblip",  "pmmetafile", "macpict"};
        const PictureType type = source->type;
        m_rtf.open();
        m_rtf.word("pict");
        // TypeWords is indexed from PictureType::Png, so its order must follow the enum's order
        // from Png onward.
        const char *typeWord = TypeWords[int(type) - int(PictureType::Png)];
        if (source->hasMode())
            m_rtf.word(typeWord, source->mode);
        else
            m_rtf.word(typeWord);
        if (type == PictureType::DdBitmap) {
            m_rtf.word("wbmbitspixel", source->bitsPixel);
            m_rtf.word("wbmplanes", source->planes);
            m_rtf.word("wbmwidthbytes", source->widthBytes);
        }
        if (source->picW > 0)
            m_rtf.word("picw", source->picW);
        if (source->picH > 0)
            m_rtf.word("pich", source->picH);
        // A goal size is written only when both dimensions are positive; otherwise the picture
        // keeps its own size.
        if (f.width() > 0 && f.height() > 0) {
            m_rtf.word("picwgoal", twips(f.width()));
            m_rtf.word("pichgoal", twips(f.height()));
        }
        // A document stops growing as soon as it cannot be saved, before a large picture's hex is made.
        const qsizetype bytes = source->data.size();
        // The projection uses the same formula that hexData uses to size its buffer. For a 6 MB
        // picture this is about 12 MB of hex, so the exception comes before any of it is built.
        if (const qsizetype projected = m_rtf.out.size() + bytes * 2 + (bytes + 63) / 64 * 2; projected > MaxRtfInput)
            throw RtfTooLarge(projected);
        m_rtf.hexData(source->data);
        m_rtf.close();
    }

    // A picture put into the document by other means than the reader or addPicture(): the bytes of a PNG or JPEG
    // file as they are, an image as PNG.
    std::optional<PictureSource> encodeResource(const QTextImageFormat &f) const
    {
        const QVariant v = m_doc->resource(QTextDocument::ImageResource, QUrl(f.name()));
        QImage image;
        if (v.typeId() == QMetaType::QImage) {
            image = v.value<QImage>();
        } else if (v.typeId() == QMetaType::QPixmap) {
            image = v.value<QPixmap>().toImage();
        } else if (v.typeId() == QMetaType::QByteArray) {
            const QByteArray file = v.toByteArray();
            const bool png = file.startsWith("\x89PNG\r\n\x1a\n");
            // PNG and JPEG files are recognised by their leading signature and keep their bytes
            // unchanged.
            if (png || file.startsWith("\xff\xd8\xff")) {
                PictureSource source;
                source.type = png ? PictureType::Png : PictureType::Jpeg;
                source.data = file;
                return source;
            }
            image = readPictureFile(file); // only when its header gives a size we decode
        }
        PictureSource source;
        QBuffer buffer(&source.data);
        buffer.open(QIODevice::WriteOnly);
        // Everything else is stored as PNG, with picW and picH set to the image's pixel size. A
        // null image, or a failed save, gives no source.
        if (image.isNull() || !image.save(&buffer, "PNG"))
            return std::nullopt;
        source.picW = image.width();
        source.picH = image.height();
        return source;
    }

    const QTextDocument *m_doc;
    RtfOut m_rtf;
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    std::vector<QRgb> m_colors;
    QHash<QRgb, int> m_colorIndex;
};

} // namespace

namespace {

QString tooLargeMessage(qsizetype size)
{
    // Sizes are shown in MiB with one decimal: 5242880 bytes gives 5.0.
    const auto mb = [](qsizetype bytes) { return QString::number(bytes / (1024.0 * 1024.0), 'f', 1); };
    return QStringLiteral("内容太大，无法保存：保存后有 %1 MB，上限是 %2 MB。请删去或缩小图片后再保存。")
        .arg(mb(size), mb(MaxRtfInput));
}

} // namespace

// what() carries the message as a std::string, while message() rebuilds the QString from the
// stored size.
RtfTooLarge::RtfTooLarge(qsizetype size) : std::runtime_error(tooLargeMessage(size).toStdString()), m_size(size) {}

QString RtfTooLarge::message() const
{
    return tooLargeMessage(m_size);
}

QByteArray writeRtf(const QTextDocument *doc)
{
    // A null document writes the RTF of an empty text.
    if (!doc)
        return plainToRtf(QString());
    return DocWriter(doc).write();
}

QByteArray plainToRtf(const QString &text)
{
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    RtfOut rtf;
    writeHeader(rtf, {defaultFamily()}, {});
    // Each line becomes one paragraph. An empty text still splits into one empty line, so it gives
    // a single empty paragraph.
    for (const QStringView line : QStringView(normalized).split(u'\n')) {
        rtf.word("pard");
        rtf.text(line);
        rtf.word("par");
        rtf.newline();
    }
    rtf.close();
    checkSize(rtf.out);
    return rtf.out;
}

QByteArray markupToRtf(const QString &text)
{
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');

    // Paragraphs are the runs of non-blank lines; inside one, a newline is a line break.
    QStringList paragraphs;
    QStringList lines;
    // A run of blank or whitespace-only lines ends a paragraph, however many there are. Leading
    // and trailing blank lines make nothing.
    for (const QString &line : normalized.split(u'\n')) {
        if (line.trimmed().isEmpty()) {
            if (!lines.isEmpty())
                paragraphs.append(lines.join(u'\n'));
            lines.clear();
        } else {
            lines.append(line);
        }
    }
    if (!lines.isEmpty())
        paragraphs.append(lines.join(u'\n'));

    RtfOut rtf;
    writeHeader(rtf, {defaultFamily()}, {});
    for (const QString &paragraph : paragraphs) {
        rtf.word("pard");
        const QString marker = QStringLiteral("**");
        // Markers are counted first so that an unpaired final ** stays literal text.
        qsizetype markers = 0;
        for (qsizetype at = paragraph.indexOf(marker); at >= 0; at = paragraph.indexOf(marker, at + 2))
            ++markers;
        qsizetype pos = 0;
        bool bold = false;
        while (pos < paragraph.size()) {
            // Bold opens only where a closing marker is still to come.
            const qsizetype next = markers >= 2 || bold ? paragraph.indexOf(marker, pos) : -1;
            if (next < 0) {
                rtf.text(QStringView(paragraph).sliced(pos));
                break;
            }
            rtf.text(QStringView(paragraph).sliced(pos, next - pos));
            if (bold) {
                rtf.close();
            } else {
                rtf.open();
                rtf.word("b");
            }
            bold = !bold;
            --markers;
            // Moves past the two characters of the marker.
            pos = next + marker.size();
        }
        if (bold)
            rtf.close();
        rtf.word("par");
        rtf.newline();
    }
    rtf.close();
    checkSize(rtf.out);
    return rtf.out;
}

} // namespace richtext
