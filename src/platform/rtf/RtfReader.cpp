#include "platform/rtf/RtfReader.h"

#include "platform/rtf/RtfParser.h"
#include "platform/rtf/TextCodec.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

namespace richtext {

namespace {

using detail::CharFmt;
using detail::ParaFmt;
using detail::PictureData;
using detail::Tables;
using detail::TwipsPerPixel;

// Decodes a picture if its header promises a size worth decoding; the check comes first so that a tiny file
// claiming a huge picture costs nothing.
QImage decodePicture(const PictureData &picture)
{
    QByteArray data = picture.data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, picture.png ? "png" : "jpeg");
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > MaxPicturePixels)
        return {};
    return reader.read();
}

class DocSink final : public detail::RtfSink
{
public:
    DocSink(QTextDocument *doc, const Tables &tables) : m_doc(doc), m_cursor(doc), m_tables(tables)
    {
        m_cursor.beginEditBlock();
    }

    void text(const QString &text, const CharFmt &fmt) override
    {
        openBlock();
        m_cursor.insertText(text, charFormat(fmt));
    }

    void endParagraph(const ParaFmt &fmt) override
    {
        openBlock();
        m_cursor.setBlockFormat(blockFormat(fmt));
        m_blockPending = true;
    }

    void picture(const PictureData &picture) override
    {
        // The picture's paragraph exists even when the picture cannot be shown, so that plainText(), which
        // decodes nothing, gives the same paragraphs.
        openBlock();
        const QImage image = decodePicture(picture);
        if (image.isNull())
            return;
        const double w = picture.wGoalTw > 0 ? picture.wGoalTw / TwipsPerPixel : image.width();
        const double h = picture.hGoalTw > 0 ? picture.hGoalTw / TwipsPerPixel : image.height();
        const double maxSide = detail::MaxPictureSide;
        const QUrl name(QStringLiteral("rtfimage:%1").arg(++m_images));
        m_doc->addResource(QTextDocument::ImageResource, name, image);
        QTextImageFormat format;
        format.setName(name.toString());
        format.setWidth(std::clamp(w * picture.scaleX / 100.0, 1.0, maxSide));
        format.setHeight(std::clamp(h * picture.scaleY / 100.0, 1.0, maxSide));
        m_cursor.insertImage(format);
    }

    void finish(const ParaFmt &fmt) override
    {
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
        if (fmt.sizeHalfPts > 0)
            f.setFontPointSize(fmt.sizeHalfPts / 2.0);
        if (const QString family = m_tables.family(fmt.fontId); !family.isEmpty())
            f.setFontFamilies(QStringList{family});
        if (const QColor c = m_tables.color(fmt.color); c.isValid())
            f.setForeground(c);
        if (const QColor c = m_tables.color(fmt.background); c.isValid())
            f.setBackground(c);
        return f;
    }

    static QTextBlockFormat blockFormat(const ParaFmt &fmt)
    {
        static constexpr Qt::Alignment Alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                                       Qt::AlignJustify};
        QTextBlockFormat f;
        if (fmt.align != 0)
            f.setAlignment(Alignments[fmt.align & 3]);
        if (fmt.leftTw != 0)
            f.setLeftMargin(fmt.leftTw / TwipsPerPixel);
        if (fmt.rightTw != 0)
            f.setRightMargin(fmt.rightTw / TwipsPerPixel);
        if (fmt.firstTw != 0)
            f.setTextIndent(fmt.firstTw / TwipsPerPixel);
        return f;
    }

    QTextDocument *m_doc;
    QTextCursor m_cursor;
    const Tables &m_tables;
    bool m_blockPending = false;
    int m_images = 0;
};

// Collects what QTextDocument::toPlainText() would give for the same document, without building one.
class PlainSink final : public detail::RtfSink
{
public:
    QString result;

    void text(const QString &text, const CharFmt &) override
    {
        openBlock();
        const qsizetype start = result.size();
        result += text;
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
    void finish(const ParaFmt &) override {}

private:
    void openBlock()
    {
        if (m_blockPending)
            result += u'\n';
        m_blockPending = false;
    }
    bool m_blockPending = false;
};

// Where {\rtf starts, or -1 when the value is not RTF.
qsizetype rtfStart(QByteArrayView data)
{
    data = data.first(std::min(data.size(), MaxRtfInput));
    qsizetype i = data.startsWith("\xef\xbb\xbf") ? 3 : 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return data.sliced(i).startsWith("{\\rtf") ? i : -1;
}

QByteArrayView rtfInput(const QByteArray &data, qsizetype start)
{
    return QByteArrayView(data).first(std::min(data.size(), MaxRtfInput)).sliced(start);
}

// A plain value's text with newlines as \n. The frame markers QTextDocument keeps for itself become U+FFFD, as they
// do in RTF, so that a value shows the same whether loaded or only read.
QString plainValueText(const QByteArray &value)
{
    QString text = detail::decodePlainBytes(value);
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

bool readRtf(const QByteArray &data, QTextDocument *doc)
{
    const qsizetype start = rtfStart(data);
    if (!doc || start < 0)
        return false;
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false); // a loaded text is not an edit, and the undo stack would double the memory
    doc->clear();
    {
        Tables tables;
        DocSink sink(doc, tables);
        detail::parseRtf(rtfInput(data, start), tables, sink);
    }
    doc->setUndoRedoEnabled(undo);
    return true;
}

void loadRichText(const QByteArray &value, QTextDocument *doc)
{
    if (!doc || readRtf(value, doc))
        return;
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    doc->clear();
    doc->setPlainText(plainValueText(value));
    doc->setUndoRedoEnabled(undo);
}

QString plainText(const QByteArray &value)
{
    const qsizetype start = rtfStart(value);
    if (start < 0) {
        QString text = plainValueText(value);
        text.replace(QChar::Nbsp, u' ');
        text.replace(QChar::LineSeparator, u'\n');
        return text;
    }
    Tables tables;
    PlainSink sink;
    detail::parseRtf(rtfInput(value, start), tables, sink);
    return sink.result;
}

} // namespace richtext
