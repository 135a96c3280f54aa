#include "platform/rtf/TextCodec.h"

#include <QStringDecoder>
#include <QSysInfo>

#include <cerrno>
#include <iconv.h>

namespace richtext::detail {

namespace {

const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);

// iconv writes UTF-16 straight into the QString, so it must write the machine's byte order.
constexpr const char *NativeUtf16 = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";

// The iconv name of the code pages we decode; empty for any other, which then decodes as cp1252. Keeping to a
// fixed list also bounds the converters one document can make us open.
QByteArray iconvName(int codepage)
{
    switch (codepage) {
    case 936:
        return QByteArrayLiteral("CP936"); // GBK plus the euro sign at 0x80, as Windows has it
    case 54936:
        return QByteArrayLiteral("GB18030");
    case 65001:
        return QByteArrayLiteral("UTF-8");
    case 1361:
        return QByteArrayLiteral("JOHAB");
    case 10000:
        return QByteArrayLiteral("MACINTOSH");
    case 437:
    case 850:
    case 852:
    case 866:
    case 874:
    case 932:
    case 949:
    case 950:
        return "CP" + QByteArray::number(codepage);
    default:
        if (codepage >= 1250 && codepage <= 1258)
            return "CP" + QByteArray::number(codepage);
        return {};
    }
}

} // namespace

int codepageForCharset(int charset)
{
    switch (charset) {
    case 0:
    case 2: // the symbol charset; its fonts map bytes themselves, cp1252 is the closest we can show
        return 1252;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0;
    }
}

bool isLeadByte(int codepage, uchar byte)
{
    switch (codepage) {
    case 932:
        return (byte >= 0x81 && byte <= 0x9f) || (byte >= 0xe0 && byte <= 0xfc);
    case 936:
    case 949:
    case 950:
    case 54936:
        return byte >= 0x81 && byte <= 0xfe;
    case 1361:
        return byte >= 0x84 && byte <= 0xf9;
    default:
        return false;
    }
}

bool isDoubleByteCodepage(int codepage)
{
    return isLeadByte(codepage, 0x81) || isLeadByte(codepage, 0x84);
}

CodepageDecoder::~CodepageDecoder()
{
    for (const Converter &c : m_converters) {
        if (c.handle)
            iconv_close(static_cast<iconv_t>(c.handle));
    }
}

void *CodepageDecoder::converterFor(int codepage)
{
    if (iconvName(codepage).isEmpty())
        codepage = 1252;
    for (const Converter &c : m_converters) {
        if (c.codepage == codepage)
            return c.handle;
    }
    iconv_t cd = iconv_open(NativeUtf16, iconvName(codepage).constData());
    void *handle = cd == NoConverter ? nullptr : static_cast<void *>(cd);
    m_converters.push_back({codepage, handle});
    return handle;
}

void CodepageDecoder::decodeAppend(int codepage, QByteArrayView bytes, QString &out)
{
    if (bytes.isEmpty())
        return;
    auto cd = static_cast<iconv_t>(converterFor(codepage));
    if (!cd) {
        out += QLatin1String(bytes.data(), bytes.size());
        return;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);

    // None of the code pages RTF names turns one byte into more than one UTF-16 unit, so the size of the input
    // is nearly always room enough; E2BIG still grows the buffer for the odd converter that does.
    qsizetype written = out.size();
    out.resize(written + bytes.size() + 2);
    auto *in = const_cast<char *>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    while (inLeft > 0) {
        auto *outPtr = reinterpret_cast<char *>(out.data() + written);
        size_t outLeft = size_t(out.size() - written) * sizeof(char16_t);
        const size_t before = outLeft;
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        written += qsizetype((before - outLeft) / sizeof(char16_t));
        if (rc != size_t(-1))
            break;
        if (errno == E2BIG) {
            out.resize(out.size() + qsizetype(inLeft) + 8);
            continue;
        }
        // EILSEQ or EINVAL: the byte at `in` starts nothing valid, so it stands for one unknown character.
        if (written >= out.size())
            out.resize(out.size() + qsizetype(inLeft) + 8);
        out[written++] = QChar::ReplacementCharacter;
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.truncate(written);
}

GbkEncoder::GbkEncoder()
{
    iconv_t cd = iconv_open("CP936", NativeUtf16);
    m_handle = cd == NoConverter ? nullptr : static_cast<void *>(cd);
}

GbkEncoder::~GbkEncoder()
{
    if (m_handle)
        iconv_close(static_cast<iconv_t>(m_handle));
}

QByteArray GbkEncoder::encode(char16_t ch)
{
    if (!m_handle || QChar::isSurrogate(ch))
        return {};
    auto cd = static_cast<iconv_t>(m_handle);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char16_t unit = ch;
    char buffer[8];
    auto *in = reinterpret_cast<char *>(&unit);
    size_t inLeft = sizeof unit;
    char *outPtr = buffer;
    size_t outLeft = sizeof buffer;
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == size_t(-1) || inLeft != 0)
        return {};
    QByteArray bytes(buffer, outPtr - buffer);
    // iconv maps a few characters one way only (two characters to one byte pair); those go out as \uN instead.
    QString back;
    m_check.decodeAppend(GbkCodepage, bytes, back);
    if (back.size() != 1 || back[0] != QChar(ch))
        return {};
    return bytes;
}

void sanitizeText(QString &text)
{
    qsizetype out = 0;
    const qsizetype n = text.size();
    QChar *d = text.data();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = d[i].unicode();
        if (c < 0x20 && c != u'\t')
            continue;
        if (c == 0xfdd0 || c == 0xfdd1) {
            c = QChar::ReplacementCharacter;
        } else if (c == QChar::ParagraphSeparator) {
            c = QChar::LineSeparator;
        } else if (QChar::isHighSurrogate(c)) {
            if (i + 1 < n && QChar::isLowSurrogate(d[i + 1].unicode())) {
                d[out++] = QChar(c);
                c = d[++i].unicode();
            } else {
                c = QChar::ReplacementCharacter;
            }
        } else if (QChar::isLowSurrogate(c)) {
            c = QChar::ReplacementCharacter;
        }
        d[out++] = QChar(c);
    }
    text.truncate(out);
}

QString decodePlainBytes(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    text.clear();
    CodepageDecoder gbk;
    gbk.decodeAppend(GbkCodepage, bytes, text);
    return text;
}

} // namespace richtext::detail
