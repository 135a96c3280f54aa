#pragma once

#include "platform/rtf/RtfKeywords.h"
#include "platform/rtf/RtfParser.h"

#include <array>
#include <climits>

// Associated character properties. Word processors give a run's properties once for ASCII and then, after \hich
// and \dbch, the font, size, bold and italic for the other kinds of character in it:
//     \hich\af13\dbch\af13\ab\afs28\loch\f0\fs21 abc\'d6\'d0
// shows abc in font 0 at 10.5 pt and 中 in font 13, bold, at 14 pt. Properties given after \rtlch or \fcs1 are
// for right-to-left and complex scripts, which a question text does not use; they are read and dropped.
namespace richtext::detail {

enum Script : quint8
{
    LowAnsi,    // below 0x80
    HighAnsi,   // everything neither ASCII nor East Asian
    DoubleByte, // East Asian characters, the double-byte ones of the Chinese, Japanese and Korean code pages
    ComplexScript,
};

constexpr int UnsetFont = INT_MIN;

struct AssocFmt
{
    int fontId = UnsetFont;
    int sizeHalfPts = 0;
    qint8 bold = -1; // -1: as the run
    qint8 italic = -1;
    bool operator==(const AssocFmt &) const = default;

    void applyTo(CharFmt &fmt) const
    {
        if (fontId != UnsetFont)
            fmt.fontId = fontId;
        if (sizeHalfPts > 0)
            fmt.sizeHalfPts = sizeHalfPts;
        if (bold >= 0)
            fmt.bold = bold;
        if (italic >= 0)
            fmt.italic = italic;
    }
};

// One set for each of LowAnsi, HighAnsi and DoubleByte.
using AssocFmts = std::array<AssocFmt, 3>;

// A group's associated properties and the kind of character the next of them are for.
struct AssocState
{
    AssocFmts fmts;
    Script target = ComplexScript;

    // Takes \loch, \hich, \dbch, \rtlch, \fcs and \af, \afs, \ab, \ai.
    void word(Kw kw, int param, bool hasParam);
};

Script scriptOf(char16_t c);

// Hands text to the sink in runs of one format, each character taking the associated properties of its kind.
void emitByScript(const QString &text, const CharFmt &fmt, const AssocFmts &assoc, RtfSink &sink);

} // namespace richtext::detail
