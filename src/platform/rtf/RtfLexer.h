#pragma once

#include <QByteArrayView>

#include <string_view>

namespace richtext::detail {

constexpr int MaxWordLetters = 32;
constexpr int MaxParam = 1'000'000'000; // keeps sums and products of parameters well inside 64 bits

// One control word or symbol, read after its backslash.
struct Token
{
    enum Type : quint8
    {
        Word,
        Symbol,
        Hex,
        BadHex,
        Bin
    };
    Type type = Symbol;
    uchar ch = 0; // the symbol, or the byte of \'hh
    bool hasParam = false;
    bool tooLong = false; // more than MaxWordLetters letters: a word nobody defines
    int param = 0;        // clamped to +-MaxParam
    std::string_view word;
    QByteArrayView bin; // the data of \binN, cut short by the end of the input
};

inline int hexValue(uchar c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads the token at pos, which follows a backslash, and moves pos past it and its delimiting space. At the
// end of the input it gives the symbol 0.
Token lexControl(const uchar *&pos, const uchar *end);

} // namespace richtext::detail
