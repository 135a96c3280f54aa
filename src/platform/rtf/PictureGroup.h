#pragma once

#include "platform/rtf/RtfKeywords.h"
#include "platform/rtf/RtfParser.h"

#include <QByteArrayView>

namespace richtext::detail {

// The \pict group being read: the words that describe the picture and its data, given in hex digits or \bin.
class PictureGroup
{
public:
    // The parser's stack size at the group, 0 when no picture is open.
    qsizetype depth() const { return m_depth; }

    // shown: the group is in text that shows; a picture anywhere else is read past and dropped.
    void open(qsizetype depth, bool shown);
    // A picture word (PngBlip to PicScaleY).
    void word(Kw kw, int param);
    // Hex digits from pos to the next brace or backslash; anything else there is ignored.
    void hexDigits(const uchar *&pos, const uchar *end);
    void bin(QByteArrayView data) { m_picture.source.data += data; }
    // Ends the group; a shown picture with a type and data goes to the sink.
    void close(RtfSink &sink);

private:
    qsizetype m_depth = 0;
    bool m_typed = false; // a picture type word was read
    bool m_shown = false;
    int m_nibble = -1;
    PictureData m_picture;
};

} // namespace richtext::detail
