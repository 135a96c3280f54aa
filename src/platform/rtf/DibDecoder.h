#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>

// Windows bitmaps as RTF carries them: a device-independent bitmap (\dibitmap, and inside metafiles) or the bare
// rows of a device-dependent one (\wbitmap). Only uncompressed rows are decoded; run-length encoded ones are not.
namespace richtext::detail {

class DibDecoder
{
public:
    // A DIB: BITMAPINFOHEADER (or the older BITMAPCOREHEADER), colour table, pixel rows.
    static DibDecoder fromDib(QByteArrayView dib);
    // The rows of a device-dependent bitmap, top row first.
    static DibDecoder fromDdb(QByteArrayView rows, int width, int height, int bitsPixel, int planes, int widthBytes);
    // A Windows metafile that does nothing but place one DIB, as the Windows rich edit control writes a pasted
    // bitmap; any drawing besides the bitmap makes it undecodable here.
    static DibDecoder fromWmf(QByteArrayView wmf);

    // The size the header declares; invalid when the data is not a bitmap this decoder reads.
    QSize size() const { return m_valid ? QSize(m_width, m_height) : QSize(); }
    // The picture; null when the rows are missing or the format is one not decoded here. Call only after
    // checking size() against the pixel limits.
    QImage decode() const;

private:
    bool m_valid = false;
    int m_width = 0;
    int m_height = 0;
    int m_bpp = 0;
    bool m_topDown = false;
    bool m_bitfields = false;
    quint32 m_masks[3] = {0, 0, 0};
    QList<QRgb> m_palette;
    QByteArrayView m_rows;
    qsizetype m_stride = 0;
};

} // namespace richtext::detail
