/*
 * Turns a stored value into either a QTextDocument or a plain string by feeding one RTF parser
 * into one of two sinks. rtfStart finds where {\rtf begins after an optional UTF-8 byte-order mark
 * and whitespace. readRtf and plainText parse from that point, and values that are not RTF go
 * through plainValueText instead. DocSink writes through a single QTextCursor inside one edit
 * block, which its constructor opens and finish closes, so finish has to be the last call it gets.
 * Both sinks hold back each paragraph break until something follows it, so a trailing \par adds no
 * empty block and no trailing newline.
 */
#include "platform/rtf/RtfReader.h"

#include "platform/rtf/PictureDecoder.h"
#include "platform/rtf/RtfFormats.h"
#include "platform/rtf/RtfParser.h"
#include "platform/rtf/TextCodec.h"

#include <QTextCursor>
#include <QTextDocument>

namespace richtext {

namespace {

using detail::CharFmt;
using detail::ParaFmt;
using detail::PictureData;
using detail::Tables;
using detail::TwipsPerPixel;

class DocSink final : public detail::RtfSink
{
public:
    DocSink(QTextDocument *doc, const Tables &tables)
        : m_cursor(doc), m_tables(tables), m_pictures(doc, MaxDocumentPixels)
    {
        m_cursor.beginEditBlock();
    }

    void text(const QString &text, const CharFmt &fmt) override
    {
        openBlock();
        // Hidden text becomes one object replacement character whose format carries the text. That
        // is why toPlainText() shows U+FFFC in its place.
        if (fmt.hidden)
            m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), hiddenTextFormat(charFormat(fmt), text));
        else
            m_cursor.insertText(text, charFormat(fmt));
    }

    void endParagraph(const ParaFmt &fmt) override
    {
        openBlock();
        m_cursor.setBlockFormat(blockFormat(fmt));
        // The next block is not inserted yet. If nothing follows, the current block keeps this
        // format and becomes the document's last block.
        m_blockPending = true;
    }

    void picture(const PictureData &picture) override
    {
        openBlock();
        // Goal sizes are in twips; for example 1440 twips becomes 96 px. A goal of 0 stays 0,
        // which asks PictureDecoder for the picture's own size.
        const QSizeF goal(picture.wGoalTw / TwipsPerPixel, picture.hGoalTw / TwipsPerPixel);
        m_cursor.insertImage(m_pictures.place(picture.source, goal, picture.scaleX, picture.scaleY));
    }

    void finish(const ParaFmt &fmt) override
    {
        // If a \par closed the last paragraph, endParagraph has already formatted it. Otherwise
        // the still-open last block takes its format here.
        if (!m_blockPending)
            m_cursor.setBlockFormat(blockFormat(fmt));
        m_cursor.endEditBlock();
    }

private:
    // A paragraph is opened only when something goes into it, which is what drops the empty one after a final \par.
    void openBlock()
    {
        if (m_blockPending) {
            m_cursor.insertBlock();
            m_blockPending = false;
        }
    }

    QTextCharFormat charFormat(const CharFmt &fmt) const
    {
        QTextCharFormat f;
        if (fmt.bold)
            f.setFontWeight(QFont::Bold);
        if (fmt.italic)
            f.setFontItalic(true);
        if (fmt.underline)
            f.setFontUnderline(true);
        if (fmt.strike)
            f.setFontStrikeOut(true);
        if (fmt.vAlign != 0)
            f.setVerticalAlignment(fmt.vAlign > 0 ? QTextCharFormat::AlignSuperScript
                                                  : QTextCharFormat::AlignSubScript);
        // Half-points become points: a sizeHalfPts of 24 gives 12 pt. A size of 0 leaves the
        // document's size in place.
        if (fmt.sizeHalfPts > 0)
            f.setFontPointSize(fmt.sizeHalfPts / 2.0);
        if (const QString family = m_tables.family(fmt.fontId); !family.isEmpty())
            f.setFontFamilies(QStringList{family});
        // Tables::color returns an invalid colour for index 0 and for indexes out of range, so
        // such text keeps the default foreground.
        if (const QColor c = m_tables.color(fmt.color); c.isValid())
            f.setForeground(c);
        // A highlight wins over shading; shading is used only when no valid highlight colour is
        // set.
        if (const QColor c = m_tables.color(fmt.background); c.isValid())
            f.setBackground(c);
        else if (const QColor shade = m_tables.color(fmt.shading); shade.isValid())
            f.setBackground(shade);
        return f;
    }

    static QTextBlockFormat blockFormat(const ParaFmt &fmt)
    {
        static constexpr Qt::Alignment Alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                                       Qt::AlignJustify};
        QTextBlockFormat f;
        // Masking with & 3 keeps any quint8 inside the four-entry table. An alignment of 0 is
        // skipped so the block keeps its default alignment.
        if (fmt.align != 0)
            f.setAlignment(Alignments[fmt.align & 3]);
        // Indents are converted from twips to pixels: 720 twips gives 48 px.
        if (fmt.leftTw != 0)
            f.setLeftMargin(fmt.leftTw / TwipsPerPixel);
        if (fmt.rightTw != 0)
            f.setRightMargin(fmt.rightTw / TwipsPerPixel);
        if (fmt.firstTw != 0)
            f.setTextIndent(fmt.firstTw / TwipsPerPixel);
        return f;
    }

    QTextCursor m_cursor;
    // This holds a reference, so the Tables object must outlive the sink. The parser fills it as
    // it reads, so each lookup sees only the entries read so far.
    const Tables &m_tables;
    detail::PictureDecoder m_pictures;
    bool m_blockPending = false;
};

// Collects what QTextDocument::toPlainText() would give for the same document, without building one.
class PlainSink final : public detail::RtfSink
{
public:
    QString result;

    void text(const QString &text, const CharFmt &fmt) override
    {
        openBlock();
        if (fmt.hidden)
            return;
        const qsizetype start = result.size();
        result += text;
        // Only the characters just appended are scanned. Line breaks become \n and no-break spaces
        // become plain spaces.
        for (QChar *c = result.data() + start, *e = result.data() + result.size(); c != e; ++c) {
            if (*c == QChar::LineSeparator)
                *c = u'\n';
            else if (*c == QChar::Nbsp)
                *c = u' ';
        }
    }
    void endParagraph(const ParaFmt &) override
    {
        openBlock();
        m_blockPending = true;
    }
    // Pictures are not decoded at all: plain text has no use for them.
    void picture(const PictureData &) override { openBlock(); }
    // Nothing is appended here, so a final paragraph leaves no trailing newline.
    void finish(const ParaFmt &) override {}

private:
    void openBlock()
    {
        // The \n for a paragraph break is written only when something comes after it, which
        // matches the block DocSink would open.
        if (m_blockPending)
            result += u'\n';
        m_blockPending = false;
    }
    bool m_blockPending = false;
};

// Where {\rtf starts, or -1 when the value is not RTF.
qsizetype rtfStart(QByteArrayView data)
{
    qsizetype i = data.startsWith("\xef\xbb\xbf") ? 3 : 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    // sliced(i) is empty when only whitespace was found, so an all-blank value returns -1.
    return data.sliced(i).startsWith("{\\rtf") ? i : -1;
}

// A plain value's text with newlines as \n. The frame markers QTextDocument keeps for itself become U+FFFD, as they
// do in RTF, so that a value shows the same whether loaded or only read.
QString plainValueText(const QByteArray &value)
{
    QString text = detail::decodePlainBytes(value);
    // CRLF is replaced before a lone CR, so a Windows line end becomes one newline instead of two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar(0xfdd0), QChar::ReplacementCharacter);
    text.replace(QChar(0xfdd1), QChar::ReplacementCharacter);
    return text;
}

} // namespace

bool isRtf(const QByteArray &value)
{
    return rtfStart(value) >= 0;
}

ReadResult readRtf(const QByteArray &data, QTextDocument *doc)
{
    const qsizetype start = rtfStart(data);
    // The NotRtf check comes first, so a large value that is not RTF is reported as NotRtf, never
    // as TooLarge.
    if (!doc || start < 0)
        return ReadResult::NotRtf;
    if (data.size() > MaxRtfInput)
        return ReadResult::TooLarge;
    // Undo is switched off while loading and the caller's setting is restored afterwards.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false); // a loaded text is not an edit, and the undo stack would double the memory
    doc->clear();
    {
        Tables tables;
        DocSink sink(doc, tables);
        detail::parseRtf(QByteArrayView(data).sliced(start), tables, sink);
    }
    doc->setUndoRedoEnabled(undo);
    return ReadResult::Read;
}

ReadResult loadRichText(const QByteArray &value, QTextDocument *doc)
{
    const ReadResult result = readRtf(value, doc);
    // After TooLarge the document is cleared here, because readRtf left it untouched, and it stays
    // empty. After NotRtf it receives plain text, and the call reports Read.
    if (!doc || result == ReadResult::Read)
        return result;
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    doc->clear();
    if (result == ReadResult::NotRtf)
        doc->setPlainText(plainValueText(value));
    doc->setUndoRedoEnabled(undo);
    return result == ReadResult::NotRtf ? ReadResult::Read : result;
}

QString plainText(const QByteArray &value)
{
    const qsizetype start = rtfStart(value);
    // The plain path maps no-break and line separators in the same way PlainSink does, so both
    // kinds of value give alike text.
    if (start < 0) {
        QString text = plainValueText(value);
        text.replace(QChar::Nbsp, u' ');
        text.replace(QChar::LineSeparator, u'\n');
        return text;
    }
    // A value that is too large gives an empty string, not a cut-off one.
    if (value.size() > MaxRtfInput)
        return {};
    Tables tables;
    PlainSink sink;
    detail::parseRtf(QByteArrayView(value).sliced(start), tables, sink);
    return sink.result;
}

} // namespace richtext
