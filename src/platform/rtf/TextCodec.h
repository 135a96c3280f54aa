#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

// Windows code pages through glibc's iconv. Banks written on Chinese Windows hold GBK, and RTF names its code
// pages by Windows number, so everything here speaks in those numbers.
namespace richtext::detail {

constexpr int GbkCodepage = 936;

// The code page a font's \fcharset stands for, or 0 when the charset says nothing (the document's own applies).
int codepageForCharset(int charset);

// True when the byte starts a two-byte character in the code page, so the byte after it belongs to it.
bool isLeadByte(int codepage, uchar byte);

// True for the code pages in which a character may take two bytes.
bool isDoubleByteCodepage(int codepage);

// Keeps one converter per code page for the life of a read: opening iconv per run of \'hh bytes would cost more
// than the decoding itself.
class CodepageDecoder
{
public:
    CodepageDecoder() = default;
    CodepageDecoder(const CodepageDecoder &) = delete;
    CodepageDecoder &operator=(const CodepageDecoder &) = delete;
    ~CodepageDecoder();

    // Appends the text of the bytes to out; a byte that does not decode, such as a lead byte without its trail
    // byte, becomes one U+FFFD. A code page we do not know decodes as cp1252, and if iconv lacks one we know, the
    // bytes decode as Latin-1.
    void decodeAppend(int codepage, QByteArrayView bytes, QString &out);

private:
    struct Converter
    {
        int codepage;
        void *handle; // an iconv_t, or null when iconv has no such code page
    };
    void *converterFor(int codepage);

    std::vector<Converter> m_converters;
};

// The GBK form of one character, as the writer puts it in \'hh bytes; empty when GBK has none or when its bytes
// would not read back as the same character.
class GbkEncoder
{
public:
    GbkEncoder();
    GbkEncoder(const GbkEncoder &) = delete;
    GbkEncoder &operator=(const GbkEncoder &) = delete;
    ~GbkEncoder();

    QByteArray encode(char16_t ch);

private:
    void *m_handle;
    CodepageDecoder m_check;
};

// Characters that would confuse a QTextDocument's block structure, and surrogates that pair with nothing, become
// U+FFFD; a paragraph separator becomes a line separator; control characters other than tab are dropped. \u and
// \'hh can produce any of them.
void sanitizeText(QString &text);

// A plain-text value: UTF-8 when it is valid UTF-8 (a leading byte-order mark is dropped), GBK otherwise.
QString decodePlainBytes(QByteArrayView bytes);

} // namespace richtext::detail
