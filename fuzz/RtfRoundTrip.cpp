/*
 * Checks one fuzz input by reading it two ways, into a document with loadRichText and as text
 * alone with plainText, and requiring the two texts to agree. Input that isRtf and reads as Read
 * is then written with writeRtf and read back with readRtf. The raw text and a run-by-run
 * description from describe must match the first document. A non-empty result names the first
 * mismatch and carries both versions.
 */
#include "RtfRoundTrip.h"

#include "platform/rtf/RtfFormats.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

namespace rtffuzz {

namespace {

// Object replacement characters are dropped from both texts before they are compared, so only the
// other characters must agree.
QString withoutObjects(QString text)
{
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}

// A picture becomes one line: its source fields, a hash standing for its bytes, and its shown size
// times 15, so a width of 600 reads as 9000.
QString pictureText(const QTextImageFormat &f)
{
    const auto source = richtext::PictureSource::of(f);
    if (!source)
        return QStringLiteral("[picture without source]");
    // Sizes in whole twips, the unit they are written in.
    return QStringLiteral("[picture %1 %2 bytes %3 %4x%5 mode %6 bpp %7/%8/%9 shown %10x%11 %12]")
        .arg(int(source->type))
        .arg(source->data.size())
        .arg(qHash(source->data))
        .arg(source->picW)
        .arg(source->picH)
        .arg(source->mode)
        .arg(source->bitsPixel)
        .arg(source->planes)
        .arg(source->widthBytes)
        .arg(std::lround(f.width() * 15))
        .arg(std::lround(f.height() * 15))
        .arg(f.stringProperty(richtext::PicturePlaceholder));
}

// Text and formatting, run by run. A run without a font family reads back in the default font, so the two count
// as the same.
QString describe(const QTextDocument &doc)
{
    QString out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        out += QStringLiteral("\n[%1 %2 %3 %4]")
                   .arg(int(bf.alignment() & Qt::AlignHorizontal_Mask))
                   .arg(bf.leftMargin())
                   .arg(bf.rightMargin())
                   .arg(bf.textIndent());
        // last restarts at every block, so a run's format is printed only when it differs from the
        // run before in the same block, and two neighbouring runs with equal formats read as one.
        QString last;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            QString family = f.property(QTextFormat::FontFamilies).toStringList().value(0);
            if (family.isEmpty())
                family = QStringLiteral("宋体");
            // An unset brush prints as "-", so a colour present on one side and absent on the
            // other counts as a change.
            const auto brush = [&](int p) {
                return f.hasProperty(p) ? f.brushProperty(p).color().name() : QStringLiteral("-");
            };
            // Bold is any weight above Medium, so DemiBold and Bold give the same description.
            const QString d =
                QStringLiteral("%1%2%3%4%5 %6 %7 %8 %9")
                    .arg(f.fontWeight() > QFont::Medium)
                    .arg(f.fontItalic())
                    .arg(f.fontUnderline())
                    .arg(f.fontStrikeOut())
                    .arg(int(f.verticalAlignment()))
                    .arg(f.fontPointSize())
                    .arg(brush(QTextFormat::ForegroundBrush), brush(QTextFormat::BackgroundBrush), family);
            if (d != last)
                out += u'<' + d + u'>';
            last = d;
            if (f.isImageFormat()) {
                // Each character of a picture or hidden fragment prints its own entry, so a
                // fragment of length 2 prints twice.
                for (int i = 0; i < it.fragment().length(); ++i)
                    out += pictureText(f.toImageFormat());
            } else if (const QString hidden = richtext::hiddenText(f); !hidden.isNull()) {
                for (int i = 0; i < it.fragment().length(); ++i)
                    out += QStringLiteral("[hidden ") + hidden + u']';
            } else {
                out += it.fragment().text();
            }
        }
    }
    return out;
}

QString problem(const char *what, const QString &first, const QString &second)
{
    return QLatin1String(what) + QStringLiteral("\n--- first\n") + first + QStringLiteral("\n--- second\n") + second;
}

} // namespace

QString roundTripProblem(const QByteArray &input)
{
    QTextDocument doc;
    const richtext::ReadResult loaded = richtext::loadRichText(input, &doc);
    const QString plain = richtext::plainText(input);
    // This check runs on every input, whether or not it is RTF.
    if (withoutObjects(plain) != withoutObjects(doc.toPlainText()))
        return problem("plainText() differs from the document", plain, doc.toPlainText());
    // Only input that isRtf and reads as Read goes on to the round trip.
    if (!richtext::isRtf(input) || loaded != richtext::ReadResult::Read)
        return {};

    QByteArray written;
    try {
        written = richtext::writeRtf(&doc);
    } catch (const richtext::RtfTooLarge &) {
        return {}; // refused whole, which is what the writer promises for what the reader could not take
    }
    QTextDocument back;
    if (richtext::readRtf(written, &back) != richtext::ReadResult::Read)
        return problem("writer output is not read", QString::fromLatin1(written.left(4096)), QString());
    // toRawText keeps the separators and characters that toPlainText converts, so this comparison
    // is exact.
    if (back.toRawText() != doc.toRawText())
        return problem("text changed in a round trip", doc.toRawText(), back.toRawText());
    if (describe(back) != describe(doc))
        return problem("formatting changed in a round trip", describe(doc), describe(back));
    return {};
}

} // namespace rtffuzz
