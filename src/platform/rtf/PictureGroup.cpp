#include "platform/rtf/PictureGroup.h"

#include "platform/rtf/RtfLexer.h"

#include <algorithm>
#include <utility>

namespace richtext::detail {

namespace {

constexpr int MaxPicExtent = 1'000'000; // \picw and \pich: 10 m in 0.01 mm

} // namespace

void PictureGroup::open(qsizetype depth, bool shown)
{
    *this = PictureGroup{};
    m_depth = depth;
    m_shown = shown;
}

void PictureGroup::word(Kw kw, int p)
{
    PictureSource &s = m_picture.source;
    switch (kw) {
    case Kw::PngBlip:
    case Kw::JpegBlip:
    case Kw::DibBlip:
    case Kw::DdbBlip:
    case Kw::WmfBlip:
    case Kw::EmfBlip:
    case Kw::PmBlip:
    case Kw::MacBlip:
        m_typed = true;
        s.type = PictureType(int(PictureType::Png) + int(kw) - int(Kw::PngBlip));
        s.mode = std::clamp(p, 0, 255);
        break;
    case Kw::PicW:
    case Kw::PicH:
        (kw == Kw::PicW ? s.picW : s.picH) = std::clamp(p, 0, MaxPicExtent);
        break;
    case Kw::WbmBitsPixel:
    case Kw::WbmPlanes:
        (kw == Kw::WbmBitsPixel ? s.bitsPixel : s.planes) = std::clamp(p, 0, 64);
        break;
    case Kw::WbmWidthBytes:
        s.widthBytes = std::clamp(p, 0, MaxParam);
        break;
    case Kw::PicWGoal:
    case Kw::PicHGoal:
        (kw == Kw::PicWGoal ? m_picture.wGoalTw : m_picture.hGoalTw) = std::clamp(p, 0, MaxPictureSide * 15);
        break;
    case Kw::PicScaleX:
    case Kw::PicScaleY:
        (kw == Kw::PicScaleX ? m_picture.scaleX : m_picture.scaleY) = std::clamp(p, 1, 1000);
        break;
    default:
        break;
    }
}

void PictureGroup::hexDigits(const uchar *&pos, const uchar *end)
{
    QByteArray &data = m_picture.source.data;
    for (; pos < end && *pos != '{' && *pos != '}' && *pos != '\\'; ++pos) {
        const int v = hexValue(*pos);
        if (v < 0)
            continue;
        if (m_nibble < 0) {
            m_nibble = v;
        } else {
            data += char(m_nibble * 16 + v);
            m_nibble = -1;
        }
    }
}

void PictureGroup::close(RtfSink &sink)
{
    PictureGroup group = std::exchange(*this, PictureGroup{});
    // A picture without a type or without data has nothing to show or to keep.
    if (!group.m_shown || !group.m_typed || group.m_picture.source.data.isEmpty())
        return;
    // Only the words of its own type describe a picture; the others are dropped so that the picture is written
    // back as it will read again.
    PictureSource &s = group.m_picture.source;
    const PictureSource plain;
    if (s.type != PictureType::DdBitmap) {
        s.bitsPixel = plain.bitsPixel;
        s.planes = plain.planes;
        s.widthBytes = plain.widthBytes;
    }
    if (!s.hasMode())
        s.mode = 0;
    sink.picture(group.m_picture);
}

} // namespace richtext::detail
