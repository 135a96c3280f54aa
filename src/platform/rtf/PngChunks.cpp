#include "platform/rtf/PngChunks.h"

#include <QtEndian>

#include <array>

namespace richtext::detail {

namespace {

constexpr QByteArrayView Signature("\x89PNG\r\n\x1a\n", 8);

// The chunks that take part in drawing the picture. Their sizes are small and fixed, except the palette (at most
// 768 bytes) and the pixel data, which the library reads in pieces as it decodes rows.
constexpr std::array<const char *, 11> Drawing = {"IHDR", "PLTE", "tRNS", "gAMA", "cHRM", "sRGB",
                                                  "sBIT", "bKGD", "pHYs", "IDAT", "IEND"};

bool draws(QByteArrayView type)
{
    for (const char *kept : Drawing)
        if (type == QByteArrayView(kept, 4))
            return true;
    return false;
}

} // namespace

std::optional<QByteArray> pngToDecode(QByteArrayView file)
{
    if (!file.startsWith(Signature))
        return std::nullopt;
    QByteArray png;
    png.reserve(file.size());
    png.append(Signature);
    qsizetype at = Signature.size();
    bool ended = false;
    while (!ended && at + 12 <= file.size()) {
        const quint32 length = qFromBigEndian<quint32>(file.data() + at);
        const QByteArrayView type = file.sliced(at + 4, 4);
        if (length > quint32(file.size() - at - 12))
            return std::nullopt; // claims more than the file holds
        const qsizetype whole = 12 + qsizetype(length);
        if (draws(type))
            png.append(file.sliced(at, whole));
        ended = type == QByteArrayView("IEND", 4);
        at += whole;
    }
    // A file cut short after its pixel data still draws what it holds; one without a header draws nothing.
    if (png.size() < Signature.size() + 12 + 13 || QByteArrayView(png).sliced(12, 4) != QByteArrayView("IHDR", 4))
        return std::nullopt;
    return png;
}

} // namespace richtext::detail
