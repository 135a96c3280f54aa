#pragma once

#include "platform/rtf/RtfFormats.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QHash>
#include <QString>

#include <vector>

// The RTF parser behind readRtf() and plainText(). It hands what it reads to a sink, so plain text can be had
// without building a QTextDocument.
namespace richtext::detail {

constexpr double TwipsPerPixel = 15.0; // 1440 twips an inch at 96 pixels an inch
constexpr int MaxPictureSide = 10000;  // shown size of a picture, in pixels

struct CharFmt
{
    int fontId = -1;
    int sizeHalfPts = 0; // 0: the text keeps the document's size
    int color = 0;       // colour table index; 0 and anything out of range mean the default colour
    int background = 0;  // \highlight or \cb
    int shading = 0;     // \chcbpat: the background where no highlight is set
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    qint8 vAlign = 0; // 1 superscript, -1 subscript
    bool hidden = false;
    bool operator==(const CharFmt &) const = default;
};

struct ParaFmt
{
    quint8 align = 0; // 0 left, 1 centre, 2 right, 3 justified
    int leftTw = 0;
    int rightTw = 0;
    int firstTw = 0;
    bool inTable = false;
};

struct Font
{
    int codepage = 0; // 0: the document's code page
    QString family;
};

// The font and colour tables as read so far; a sink looks indexes up here, bounds-checked.
struct Tables
{
    QHash<int, Font> fonts;
    std::vector<QColor> colors; // an invalid colour is the "auto" entry

    QString family(int fontId) const
    {
        const auto it = fonts.constFind(fontId);
        return it != fonts.cend() ? it->family : QString();
    }
    QColor color(int index) const { return index > 0 && index < int(colors.size()) ? colors[size_t(index)] : QColor(); }
};

struct PictureData
{
    PictureSource source;
    int wGoalTw = 0; // 0: the picture's own size
    int hGoalTw = 0;
    int scaleX = 100; // percent
    int scaleY = 100;
};

class RtfSink
{
public:
    virtual ~RtfSink() = default;
    // Text to show, or to keep unseen when fmt.hidden.
    virtual void text(const QString &text, const CharFmt &fmt) = 0;
    virtual void endParagraph(const ParaFmt &fmt) = 0;
    virtual void picture(const PictureData &picture) = 0;
    // The last paragraph's format when no \par closed it.
    virtual void finish(const ParaFmt &fmt) = 0;
};

// Reads input, which starts at {\rtf, into the sink; text never carries a newline, paragraph separator or an
// unpaired surrogate, line breaks come as U+2028.
void parseRtf(QByteArrayView input, Tables &tables, RtfSink &sink);

} // namespace richtext::detail
