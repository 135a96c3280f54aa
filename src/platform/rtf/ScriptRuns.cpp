/*
 * Sorts UTF-16 units into the kinds of character that RTF's associated properties address, and
 * gives each kind its own format. AssocState::word notes which kind the following \af, \afs, \ab
 * and \ai words are for and stores them in that kind's slot. emitByScript then lays each kind's
 * slot over the run's format and hands the text to the sink in pieces of one resulting format.
 */
#include "platform/rtf/ScriptRuns.h"

#include <algorithm>

namespace richtext::detail {

Script scriptOf(char16_t c)
{
    if (c < 0x80)
        return LowAnsi;
    // Surrogates count as East Asian, so the two halves of a pair never part; most of the supplementary planes
    // that Chinese text reaches are CJK ideographs.
    if ((c >= 0x1100 && c <= 0x11ff) || (c >= 0x2e80 && c <= 0xa4cf) || (c >= 0xa960 && c <= 0xa97f) ||
        (c >= 0xac00 && c <= 0xdfff) || (c >= 0xf900 && c <= 0xfaff) || (c >= 0xfe10 && c <= 0xfe1f) ||
        (c >= 0xfe30 && c <= 0xfe4f) || (c >= 0xff00 && c <= 0xffef))
        return DoubleByte;
    return HighAnsi;
}

void AssocState::word(Kw kw, int p, bool hasParam)
{
    switch (kw) {
    case Kw::LowChars:
        target = LowAnsi;
        break;
    case Kw::HighChars:
        target = HighAnsi;
        break;
    case Kw::DoubleChars:
        target = DoubleByte;
        break;
    case Kw::RtlChars:
        target = ComplexScript;
        break;
    case Kw::FontCs:
        if (p == 1)
            target = ComplexScript;
        break;
    case Kw::AssocFont:
    case Kw::AssocSize:
    case Kw::AssocBold:
    case Kw::AssocItalic:
        // While the target is ComplexScript (the initial state, or after \rtlch or \fcs1) these
        // words are dropped, so only the three slots of fmts are ever written.
        if (target != ComplexScript) {
            AssocFmt &a = fmts[target];
            if (kw == Kw::AssocFont)
                a.fontId = p;
            else if (kw == Kw::AssocSize)
                a.sizeHalfPts = hasParam ? std::clamp(p, 1, 3276) : 24;
            else
                (kw == Kw::AssocBold ? a.bold : a.italic) = qint8(!hasParam || p != 0);
        }
        break;
    default:
        break;
    }
}

void emitByScript(const QString &text, const CharFmt &fmt, const AssocFmts &assoc, RtfSink &sink)
{
    CharFmt formats[3] = {fmt, fmt, fmt};
    for (int k = 0; k < 3; ++k)
        assoc[size_t(k)].applyTo(formats[k]);
    // When no kind changes the format, the whole text goes out in one call, even when empty.
    if (formats[0] == fmt && formats[1] == fmt && formats[2] == fmt) {
        sink.text(text, fmt);
        return;
    }
    qsizetype start = 0;
    const CharFmt *current = nullptr;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const CharFmt *f = &formats[scriptOf(text[i].unicode())];
        // Formats are compared by value, so kinds with equal formats share a run. For "ab中" with
        // only DoubleByte bold, "ab" is sent on reaching 中, then "中" after the loop.
        if (current && !(*f == *current)) {
            sink.text(text.sliced(start, i - start), *current);
            start = i;
        }
        current = f;
    }
    // current stays null only for empty text, so an empty text sends nothing on this path.
    if (current)
        sink.text(text.sliced(start), *current);
}

} // namespace richtext::detail
