#pragma once

#include <QByteArray>
#include <QDir>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

// Reading back an OpenDocument text file as a word processor would show it. Tests that include this link
// QuaZip::QuaZip.
namespace odt {

// One entry of the package; empty when it has none.
inline QByteArray entry(const QString &path, const QString &name)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(name))
        return QByteArray();
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Everything in a folder where documents were written, hidden files included (a partial file would be one).
inline QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The names of the entries in their order in the package.
inline QStringList entryNames(const QString &path)
{
    QuaZip zip(path);
    return zip.open(QuaZip::mdUnzip) ? zip.getFileNameList() : QStringList();
}

// The paragraphs of content.xml as text, in order; a paragraph that starts a new page begins with "\f".
inline QStringList paragraphs(const QString &path)
{
    const QString textNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    const QString styleNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    const QString foNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
    QXmlStreamReader xml(entry(path, QStringLiteral("content.xml")));
    QSet<QString> breakingStyles;
    QString styleName;
    QStringList result;
    QString current;
    int depth = 0; // inside a paragraph
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.namespaceUri() == styleNs && xml.name() == u"style")
                styleName = xml.attributes().value(styleNs, QStringLiteral("name")).toString();
            else if (xml.namespaceUri() == styleNs && xml.name() == u"paragraph-properties" &&
                     xml.attributes().value(foNs, QStringLiteral("break-before")) == u"page")
                breakingStyles.insert(styleName);
            else if (xml.namespaceUri() == textNs && (xml.name() == u"p" || xml.name() == u"h")) {
                const QString style = xml.attributes().value(textNs, QStringLiteral("style-name")).toString();
                current = breakingStyles.contains(style) ? QStringLiteral("\f") : QString();
                ++depth;
            } else if (depth && xml.namespaceUri() == textNs && xml.name() == u"s") {
                const QStringView count = xml.attributes().value(textNs, QStringLiteral("c"));
                current += QString(count.isEmpty() ? 1 : count.toInt(), QLatin1Char(' '));
            } else if (depth && xml.namespaceUri() == textNs && xml.name() == u"tab") {
                current += QLatin1Char('\t');
            } else if (depth && xml.namespaceUri() == textNs && xml.name() == u"line-break") {
                current += QLatin1Char('\n');
            }
        } else if (xml.isEndElement() && xml.namespaceUri() == textNs && (xml.name() == u"p" || xml.name() == u"h")) {
            if (--depth == 0)
                result << current;
        } else if (xml.isCharacters() && depth) {
            current += xml.text();
        }
    }
    return xml.hasError() ? QStringList{QStringLiteral("unreadable content.xml: ") + xml.errorString()} : result;
}

} // namespace odt
