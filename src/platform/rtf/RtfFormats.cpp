#include "platform/rtf/RtfFormats.h"

#include <QList>
#include <QTextCharFormat>

namespace richtext {

void PictureSource::storeIn(QTextFormat &format) const
{
    format.setProperty(PictureSourceData, data);
    format.setProperty(PictureSourceWords,
                       QVariant::fromValue(QList<int>{int(type), picW, picH, mode, bitsPixel, planes, widthBytes}));
}

std::optional<PictureSource> PictureSource::of(const QTextFormat &format)
{
    const QVariant data = format.property(PictureSourceData);
    const QList<int> words = format.property(PictureSourceWords).value<QList<int>>();
    if (data.typeId() != QMetaType::QByteArray || words.size() != 7 || words[0] < int(PictureType::Png) ||
        words[0] > int(PictureType::MacPict))
        return std::nullopt;
    PictureSource s;
    s.type = PictureType(words[0]);
    s.data = data.toByteArray();
    s.picW = words[1];
    s.picH = words[2];
    s.mode = words[3];
    s.bitsPixel = words[4];
    s.planes = words[5];
    s.widthBytes = words[6];
    return s;
}

QTextCharFormat hiddenTextFormat(const QTextCharFormat &runFormat, const QString &text)
{
    QTextCharFormat f = runFormat;
    f.setObjectType(HiddenTextObject);
    f.setProperty(HiddenTextProperty, text);
    return f;
}

QString hiddenText(const QTextFormat &format)
{
    if (!format.isCharFormat() || format.toCharFormat().objectType() != HiddenTextObject)
        return {};
    const QString text = format.stringProperty(HiddenTextProperty);
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace richtext
