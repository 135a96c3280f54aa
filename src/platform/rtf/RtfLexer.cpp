#include "platform/rtf/RtfLexer.h"

#include <QtGlobal>

#include <algorithm>

namespace richtext::detail {

namespace {

bool isLetter(uchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(uchar c)
{
    return c >= '0' && c <= '9';
}

} // namespace

Token lexControl(const uchar *&pos, const uchar *end)
{
    Token t;
    if (pos >= end)
        return t;
    const uchar c = *pos;
    if (isLetter(c)) {
        // Letters and digits are consumed to the end however many there are, so an overlong word is skipped
        // whole instead of its tail turning into text.
        const uchar *start = pos;
        while (pos < end && isLetter(*pos))
            ++pos;
        t.type = Token::Word;
        t.tooLong = pos - start > MaxWordLetters;
        t.word = std::string_view(reinterpret_cast<const char *>(start), size_t(pos - start));
        const bool negative = pos + 1 < end && *pos == '-' && isDigit(pos[1]);
        if (negative)
            ++pos;
        if (pos < end && isDigit(*pos)) {
            qint64 value = 0;
            for (; pos < end && isDigit(*pos); ++pos) {
                if (value <= MaxParam)
                    value = value * 10 + (*pos - '0');
            }
            value = std::min<qint64>(value, MaxParam);
            t.hasParam = true;
            t.param = int(negative ? -value : value);
        }
        if (pos < end && *pos == ' ')
            ++pos;
        if (t.hasParam && t.param > 0 && t.word == "bin") {
            // The data of \bin is taken here, whatever the state, so that its bytes are never read as braces.
            const qsizetype n = std::min<qsizetype>(t.param, end - pos);
            t.type = Token::Bin;
            t.bin = QByteArrayView(pos, n);
            pos += n;
        }
        return t;
    }
    ++pos;
    if (c != '\'') {
        t.ch = c;
        return t;
    }
    // A bad digit is left in the input: it is text that a broken writer failed to escape.
    t.type = Token::BadHex;
    const int hi = pos < end ? hexValue(*pos) : -1;
    if (hi < 0)
        return t;
    ++pos;
    const int lo = pos < end ? hexValue(*pos) : -1;
    if (lo < 0)
        return t;
    ++pos;
    t.type = Token::Hex;
    t.ch = uchar(hi * 16 + lo);
    return t;
}

} // namespace richtext::detail
