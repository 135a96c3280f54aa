#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

class QTextDocument;

// Documents the candidate edits further in a word processor are written as OpenDocument text. Qt's writer gives
// every text style the family "Sans" whatever the document names, so a word processor would pick a font of its
// own for Chinese; the package is therefore rewritten with the Asian family set on every text style.
namespace documents {

// A document could not be made or written; the text is for the log.
class DocumentError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The document as an .odt package whose text styles draw East Asian characters in `asianFamily`.
QByteArray odtPackage(const QTextDocument &doc, const QString &asianFamily);

// The same package with style:font-family-asian set to `family` on every text style of content.xml and
// styles.xml; every other entry is copied unchanged, the mimetype first and uncompressed as ODF requires.
QByteArray withAsianFont(const QByteArray &odt, const QString &family);

} // namespace documents
