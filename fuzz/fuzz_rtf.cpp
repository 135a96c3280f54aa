// Feeds arbitrary bytes to the reader and checks, beyond "no crash, no leak, no hang", that the two ways of
// reading agree and that whatever the reader made survives a trip through the writer.
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QTextBlock>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>

namespace {

QString withoutObjects(QString text)
{
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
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
        QString last;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            QString family = f.property(QTextFormat::FontFamilies).toStringList().value(0);
            if (family.isEmpty())
                family = QStringLiteral("宋体");
            const auto brush = [&](int p) {
                return f.hasProperty(p) ? f.brushProperty(p).color().name() : QStringLiteral("-");
            };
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
            out += it.fragment().text();
        }
    }
    return out;
}

void check(bool ok, const char *what, const QString &a, const QString &b)
{
    if (ok)
        return;
    std::fprintf(stderr, "%s\n--- first\n%s\n--- second\n%s\n", what, a.toUtf8().constData(), b.toUtf8().constData());
    __builtin_trap();
}

} // namespace

// Qt's warnings about broken pictures would bury libFuzzer's own report.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument doc;
    richtext::loadRichText(input, &doc);
    const QString plain = richtext::plainText(input);
    check(withoutObjects(plain) == withoutObjects(doc.toPlainText()), "plainText() differs from the document", plain,
          doc.toPlainText());
    if (!richtext::isRtf(input))
        return 0;

    const QByteArray written = richtext::writeRtf(&doc);
    QTextDocument back;
    check(richtext::readRtf(written, &back), "writer output is not RTF", QString::fromLatin1(written), QString());
    check(back.toRawText() == doc.toRawText(), "text changed in a round trip", doc.toRawText(), back.toRawText());
    check(describe(back) == describe(doc), "formatting changed in a round trip", describe(doc), describe(back));
    return 0;
}
