/*
 * Reads Windows bitmap data into a DibDecoder that records size, bit depth, palette, channel masks
 * and a view of the pixel rows, and turns those rows into an RGB32 QImage only when decode is
 * called. fromDib parses a DIB header and colour table. fromDdb takes rows and dimensions given
 * separately and uses a fixed palette. fromWmf walks metafile records to find exactly one embedded
 * DIB and hands it to fromDib. A decoder can be valid with m_bpp 0, meaning its size is known but
 * decode gives a null image. The rows are only a view, so the source bytes must outlive decode.
 */
#include "platform/rtf/DibDecoder.h"

#include <algorithm>
#include <bit>

namespace richtext::detail {

namespace {

constexpr int MaxSide = 1 << 20; // keeps every product of sides and bit counts well inside 64 bits
constexpr quint32 BiRgb = 0;
constexpr quint32 BiBitfields = 3;

// Little-endian read; the caller must have checked that at + 1 lies inside d.
quint16 u16(QByteArrayView d, qsizetype at)
{
    return quint16(uchar(d[at]) | uchar(d[at + 1]) << 8);
}

quint32 u32(QByteArrayView d, qsizetype at)
{
    return quint32(u16(d, at)) | quint32(u16(d, at + 2)) << 16;
}

// Windows' sixteen system colours, the palette a 4-bit device-dependent bitmap was drawn with.
constexpr QRgb SystemColours[16] = {0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080,
                                    0xff008080, 0xffc0c0c0, 0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00,
                                    0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff};

// Extracts the field under mask and scales it to 0..255. For example, mask 0x03e0 gives shift 5
// and bits 5, so a field of 31 becomes 255 and 16 becomes 16 * 255 / 31 = 131.
int channel(quint32 value, quint32 mask)
{
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask >> shift);
    const quint32 v = (value & mask) >> shift;
    // Fields wider than 8 bits keep only their top 8 bits.
    if (bits >= 8)
        return int(v >> (bits - 8));
    return int(v * 255 / ((1u << bits) - 1));
}

// The depths decode has a case for; any other depth leaves the rows undecoded.
bool rowsDecodable(int bpp)
{
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

// Records of a metafile that set up the drawing without drawing anything.
bool isSetupRecord(quint16 function)
{
    switch (function) {
    case 0x001e: // SaveDC
    case 0x0035: // RealizePalette
    case 0x00f7: // CreatePalette
    case 0x0102: // SetBkMode
    case 0x0103: // SetMapMode
    case 0x0104: // SetROP2
    case 0x0106: // SetPolyFillMode
    case 0x0107: // SetStretchBltMode
    case 0x0127: // RestoreDC
    case 0x012d: // SelectObject
    case 0x012e: // SetTextAlign
    case 0x0149: // SetLayout
    case 0x01f0: // DeleteObject
    case 0x0201: // SetBkColor
    case 0x0209: // SetTextColor
    case 0x020b: // SetWindowOrg
    case 0x020c: // SetWindowExt
    case 0x020d: // SetViewportOrg
    case 0x020e: // SetViewportExt
    case 0x0234: // SelectPalette
    case 0x02fa: // CreatePenIndirect
    case 0x02fb: // CreateFontIndirect
    case 0x02fc: // CreateBrushIndirect
    case 0x0416: // IntersectClipRect
    case 0x0626: // Escape (comments)
        return true;
    default:
        return false;
    }
}

} // namespace

DibDecoder DibDecoder::fromDib(QByteArrayView dib)
{
    DibDecoder d;
    if (dib.size() < 12)
        return d;
    const quint32 headerSize = u32(dib, 0);
    qint64 width = 0, height = 0;
    int planes = 0;
    quint32 compression = BiRgb;
    qint64 colours = 0;
    int entrySize = 4;
    // The core header holds unsigned 16-bit sizes, and its colour table entries are 3 bytes rather
    // than 4.
    if (headerSize == 12) { // BITMAPCOREHEADER
        width = u16(dib, 4);
        height = u16(dib, 6);
        planes = u16(dib, 8);
        d.m_bpp = u16(dib, 10);
        entrySize = 3;
    } else if (headerSize >= 40 && headerSize <= quint32(dib.size())) {
        width = qint32(u32(dib, 4));
        height = qint32(u32(dib, 8));
        planes = u16(dib, 12);
        d.m_bpp = u16(dib, 14);
        compression = u32(dib, 16);
        colours = u32(dib, 32);
    } else {
        return d;
    }
    // A negative height marks rows stored top row first.
    d.m_topDown = height < 0;
    height = std::abs(height);
    if (planes != 1 || width <= 0 || height <= 0 || width > MaxSide || height > MaxSide)
        return d;
    d.m_width = int(width);
    d.m_height = int(height);
    d.m_valid = true; // the size is known from here on, even if the rows are not decoded

    qint64 offset = headerSize;
    d.m_bitfields = compression == BiBitfields && (d.m_bpp == 16 || d.m_bpp == 32);
    if (d.m_bitfields) {
        // With the 40-byte header the masks follow it; longer headers hold them at the same place,
        // byte 40. A header between 41 and 51 bytes long fails the check below.
        if (headerSize == 40)
            offset += 12; // the three masks follow the short header
        if (offset < 52 || dib.size() < 52) {
            d.m_bpp = 0;
            return d;
        }
        for (int i = 0; i < 3; ++i)
            d.m_masks[i] = u32(dib, 40 + 4 * i);
    } else if (compression != BiRgb || !rowsDecodable(d.m_bpp)) {
        d.m_bpp = 0; // run-length encoded or an unknown layout: the size stands, the rows are not read
        return d;
    }
    // The table always gets 1 << bpp entries, so every pixel index lands in it; a count of 0, or
    // the core header, means a full table, and entries past the data stay black.
    if (d.m_bpp <= 8) {
        const int entries = 1 << d.m_bpp;
        if (colours == 0 || entrySize == 3)
            colours = entries;
        d.m_palette.fill(qRgb(0, 0, 0), entries);
        for (qint64 i = 0; i < std::min<qint64>(colours, entries); ++i) {
            const qint64 at = offset + i * entrySize;
            if (at + 3 > dib.size())
                break;
            d.m_palette[i] = qRgb(uchar(dib[at + 2]), uchar(dib[at + 1]), uchar(dib[at]));
        }
    }
    // At 16 bpp and above, any colour count from the header is skipped as an optional table before
    // the rows.
    offset += colours * entrySize;
    if (offset > dib.size()) {
        d.m_bpp = 0;
        return d;
    }
    d.m_rows = dib.sliced(offset);
    // Rows are padded to 4 bytes: 10 pixels at 24 bpp give (240 + 31) / 32 * 4 = 32 bytes.
    d.m_stride = (qint64(d.m_width) * d.m_bpp + 31) / 32 * 4;
    return d;
}

// The size is valid even when the depth or planes cannot be decoded. Rows are always taken top row
// first, with fixed palettes: black and white for 1 bit, the system colours for 4 bits, a grey
// ramp for 8 bits.
DibDecoder DibDecoder::fromDdb(QByteArrayView rows, int width, int height, int bitsPixel, int planes, int widthBytes)
{
    DibDecoder d;
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide)
        return d;
    d.m_valid = true;
    d.m_width = width;
    d.m_height = height;
    d.m_topDown = true;
    if (planes != 1 || !rowsDecodable(bitsPixel))
        return d;
    d.m_bpp = bitsPixel;
    if (bitsPixel == 1)
        d.m_palette = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    else if (bitsPixel == 4)
        d.m_palette = QList<QRgb>(std::begin(SystemColours), std::end(SystemColours));
    else if (bitsPixel == 8)
        for (int i = 0; i < 256; ++i)
            d.m_palette.append(qRgb(i, i, i));
    // For example, 10 pixels at 1 bpp need (10 + 15) / 16 * 2 = 2 bytes; a larger widthBytes wins.
    const qint64 minimum = (qint64(width) * bitsPixel + 15) / 16 * 2; // rows of a device bitmap are word-aligned
    d.m_stride = std::max<qint64>(widthBytes, minimum);
    d.m_rows = rows;
    return d;
}

DibDecoder DibDecoder::fromWmf(QByteArrayView wmf)
{
    // A placeable header is recognised by its leading 32-bit key and skipped. The standard 18-byte
    // header that follows must give its own size as 9 words.
    qsizetype pos = wmf.size() >= 22 && u32(wmf, 0) == 0x9ac6cdd7u ? 22 : 0; // the placeable header
    if (pos + 18 > wmf.size() || u16(wmf, pos + 2) != 9)
        return {};
    pos += 18;
    QByteArrayView dib;
    int bitmaps = 0;
    while (pos + 6 <= wmf.size()) {
        // Record sizes are counted in 16-bit words.
        const qint64 length = qint64(u32(wmf, pos)) * 2;
        const quint16 function = u16(wmf, pos + 4);
        if (function == 0) // EOF
            break;
        // A length below the record's own 6 bytes, or running past the data, rejects the whole
        // metafile.
        if (length < 6 || length > wmf.size() - pos)
            return {};
        qsizetype fixed = 0; // the record's parameters before its DIB
        bool paletteIndexes = false;
        switch (function) {
        case 0x0f43: // StretchDIBits
            fixed = 6 + 22;
            // A non-zero colour-usage word means the colour table holds palette indexes, which
            // this decoder cannot resolve.
            paletteIndexes = length >= 12 && u16(wmf, pos + 10) != 0;
            break;
        case 0x0b41: // DIBStretchBlt
            fixed = 6 + 20;
            break;
        case 0x0940: // DIBBitBlt
            fixed = 6 + 16;
            break;
        case 0x0d33: // SetDIBitsToDevice
            fixed = 6 + 18;
            paletteIndexes = u16(wmf, pos + 6) != 0;
            break;
        default:
            if (!isSetupRecord(function))
                return {};
        }
        if (fixed > 0) {
            // A bitmap record must carry bytes beyond its fixed parameters.
            if (paletteIndexes || length <= fixed)
                return {};
            dib = wmf.sliced(pos + fixed, length - fixed);
            ++bitmaps;
        }
        pos += length;
    }
    // Zero bitmaps, or more than one, leave nothing decodable.
    return bitmaps == 1 ? fromDib(dib) : DibDecoder();
}

QImage DibDecoder::decode() const
{
    if (!m_valid || m_bpp == 0)
        return {};
    // The last row needs only the bytes its pixels use, not its padding. At 10 × 3 and 24 bpp with
    // stride 32, that is 32 * 2 + 30 = 94 bytes.
    const qint64 lastRow = (qint64(m_width) * m_bpp + 7) / 8;
    if (m_rows.size() < m_stride * (m_height - 1) + lastRow)
        return {};
    QImage image(m_width, m_height, QImage::Format_RGB32);
    // The image is null when its allocation fails.
    if (image.isNull())
        return {};
    const auto *bits = reinterpret_cast<const uchar *>(m_rows.data());
    const quint32 masks16[3] = {0x7c00, 0x03e0, 0x001f};
    const quint32 masks32[3] = {0xff0000, 0x00ff00, 0x0000ff};
    // Without bitfields, 16 bpp is 5-5-5 and 32 bpp is 8-8-8 in the low three bytes.
    const quint32 *masks = m_bitfields ? m_masks : m_bpp == 16 ? masks16 : masks32;
    for (int y = 0; y < m_height; ++y) {
        // Bottom-up data stores image row y as row m_height - 1 - y.
        const uchar *src = bits + m_stride * (m_topDown ? y : m_height - 1 - y);
        auto *dst = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < m_width; ++x) {
            switch (m_bpp) {
            case 1:
                // The most significant bit is the leftmost pixel; at 4 bpp the high nibble comes
                // first.
                dst[x] = m_palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
                break;
            case 4:
                dst[x] = m_palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
                break;
            case 8:
                dst[x] = m_palette[src[x]];
                break;
            case 24:
                // Stored in blue, green, red order.
                dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
                break;
            default: {
                // Little-endian pixel value, split into channels by the masks chosen above.
                const quint32 v = m_bpp == 16 ? quint32(src[2 * x] | src[2 * x + 1] << 8)
                                              : quint32(src[4 * x]) | quint32(src[4 * x + 1]) << 8 |
                                                    quint32(src[4 * x + 2]) << 16 | quint32(src[4 * x + 3]) << 24;
                dst[x] = qRgb(channel(v, masks[0]), channel(v, masks[1]), channel(v, masks[2]));
            }
            }
        }
    }
    return image;
}

} // namespace richtext::detail
