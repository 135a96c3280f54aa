#pragma once

#include "platform/rtf/RtfFormats.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>

// Small fixtures shared by the RTF tests.
namespace rtftest {

// A document head as the Windows rich edit control writes it, with 宋体 in GBK.
inline QByteArray rtf(const QByteArray &body)
{
    return R"({\rtf1\ansi\ansicpg936\deff0{\fonttbl{\f0\fnil\fcharset134 \'cb\'ce\'cc\'e5;}})" + body + '}';
}

// The document's text with paragraphs as \n but line breaks and no-break spaces kept as they are.
inline QString rawText(const QTextDocument &doc)
{
    QString text = doc.toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

inline QByteArray encoded(const QImage &image, const char *format = "PNG", int quality = -1)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return data;
}

// 3 x 2 pixels: white with a red top-left and a blue bottom-right corner.
inline QImage testImage()
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(2, 1, qRgb(0, 0, 255));
    return image;
}

inline QList<QTextImageFormat> images(const QTextDocument &doc)
{
    QList<QTextImageFormat> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                out << it.fragment().charFormat().toImageFormat();
        }
    }
    return out;
}

inline QImage imageOf(const QTextDocument &doc, const QTextImageFormat &format)
{
    return doc.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
}

inline bool isPlaceholder(const QTextImageFormat &format)
{
    return format.hasProperty(richtext::PicturePlaceholder);
}

} // namespace rtftest
