/*
 * Makes an ODF text package from a QTextDocument and rewrites its styles for East Asian text.
 * odtPackage lets Qt's ODF writer fill a memory buffer. withAsianFont then opens that zip with
 * QuaZip, reads each entry, passes content.xml and styles.xml through setAsianFamily and writes
 * every entry into a new zip held in memory. Failures throw DocumentError, so a caller gets a
 * whole package or an exception.
 */
#include "platform/documents/OdtPackage.h"

#include <QBuffer>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace documents {

namespace {

const QString kStyleNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kAsianFamily = QStringLiteral("font-family-asian");

[[noreturn]] void fail(const QString &what)
{
    throw DocumentError(what.toStdString());
}

// Copies the XML token by token; every style:text-properties element leaves with the Asian family. Weight, size
// and slant that Qt writes for Western text only (fo:font-weight, ...) are given to East Asian text as well
// (style:font-weight-asian, ...), or Chinese headings would not be bold. A declared font-name-asian would win over
// the family, so it goes.
QByteArray setAsianFamily(const QByteArray &xml, const QString &family)
{
    const QString foNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
    const QStringList sharedWithAsian = {QStringLiteral("font-weight"), QStringLiteral("font-size"),
                                         QStringLiteral("font-style")};
    QXmlStreamReader in(xml);
    QByteArray result;
    QXmlStreamWriter out(&result);
    while (!in.atEnd()) {
        in.readNext();
        if (in.hasError())
            break;
        // Everything but a style:text-properties start tag is copied as read. That includes the
        // element's end tag, which writeCurrentToken closes against the start element written by
        // hand below.
        if (!(in.isStartElement() && in.namespaceUri() == kStyleNs && in.name() == u"text-properties")) {
            out.writeCurrentToken(in);
            continue;
        }
        out.writeStartElement(kStyleNs, QStringLiteral("text-properties"));
        for (const QXmlStreamNamespaceDeclaration &ns : in.namespaceDeclarations())
            out.writeNamespace(ns.namespaceUri().toString(), ns.prefix().toString());
        // The empty font-name-asian entry only marks the name, so the loop below drops any such
        // attribute from the source and the last loop never writes it.
        QXmlStreamAttributes asian;
        asian.append(kStyleNs, kAsianFamily, family);
        asian.append(kStyleNs, QStringLiteral("font-name-asian"), QString()); // dropped, not written
        const QXmlStreamAttributes attributes = in.attributes();
        // Example: fo:font-weight="bold" adds style:font-weight-asian="bold". Without a
        // fo:font-weight, a font-weight-asian already present stays untouched.
        for (const QXmlStreamAttribute &attribute : attributes)
            if (attribute.namespaceUri() == foNs && sharedWithAsian.contains(attribute.name()))
                asian.append(kStyleNs, attribute.name().toString() + QStringLiteral("-asian"),
                             attribute.value().toString());
        // A style attribute whose name the list holds is skipped, so the new Asian values replace
        // old ones rather than appear twice on the element.
        for (const QXmlStreamAttribute &attribute : attributes)
            if (!(attribute.namespaceUri() == kStyleNs && asian.hasAttribute(kStyleNs, attribute.name().toString())))
                out.writeAttribute(attribute);
        for (const QXmlStreamAttribute &attribute : std::as_const(asian))
            if (!attribute.value().isEmpty())
                out.writeAttribute(attribute);
    }
    // readNext also sets an error on truncated XML, so a cut-off entry throws here instead of
    // returning half a document.
    if (in.hasError())
        fail(QStringLiteral("unreadable document XML: ") + in.errorString());
    return result;
}

QByteArray readEntry(QuaZip &zip, const QString &name)
{
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read package entry ") + name);
    QByteArray data = entry.readAll();
    entry.close();
    // The error is read after close because unzipping reports a checksum mismatch only when the
    // entry is closed.
    if (entry.getZipError() != UNZ_OK)
        fail(QStringLiteral("damaged package entry ") + name);
    return data;
}

void writeEntry(QuaZip &zip, const QString &name, const QByteArray &data)
{
    // The mimetype entry is stored so that a reader finds the type at a fixed place at the start of the file.
    const bool stored = name == u"mimetype";
    QuaZipFile entry(&zip);
    // Method 0 with level 0 stores the entry as is; every other entry is deflated at zlib's
    // default level.
    if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, stored ? 0 : Z_DEFLATED,
                    stored ? 0 : Z_DEFAULT_COMPRESSION))
        fail(QStringLiteral("cannot add package entry ") + name);
    const bool written = entry.write(data) == data.size();
    // Closing finishes the entry in the archive, so its error is checked after close, together
    // with the byte count of the write.
    entry.close();
    if (!written || entry.getZipError() != ZIP_OK)
        fail(QStringLiteral("cannot write package entry ") + name);
}

} // namespace

QByteArray odtPackage(const QTextDocument &doc, const QString &asianFamily)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, QByteArrayLiteral("ODF"));
    if (!writer.write(&doc))
        fail(QStringLiteral("Qt's document writer refused the document"));
    buffer.close();
    return withAsianFont(buffer.data(), asianFamily);
}

QByteArray withAsianFont(const QByteArray &odt, const QString &family)
{
    // QBuffer needs a modifiable QByteArray, hence the copy of the const input.
    QByteArray source = odt;
    QBuffer sourceBuffer(&source);
    QuaZip in(&sourceBuffer);
    if (!in.open(QuaZip::mdUnzip))
        fail(QStringLiteral("not a document package"));

    QByteArray result;
    QBuffer resultBuffer(&result);
    QuaZip out(&resultBuffer);
    // Sizes go into the local headers, as in the packages word processors write themselves.
    out.setDataDescriptorWritingEnabled(false);
    if (!out.open(QuaZip::mdCreate))
        fail(QStringLiteral("cannot make the document package"));

    // Entries go out in the order the source holds them, so the mimetype keeps the place Qt's
    // writer gave it.
    for (bool more = in.goToFirstFile(); more; more = in.goToNextFile()) {
        const QString name = in.getCurrentFileName();
        QByteArray data = readEntry(in, name);
        if (name == u"content.xml" || name == u"styles.xml")
            data = setAsianFamily(data, family);
        writeEntry(out, name, data);
    }
    // goToNextFile returns false both after the last entry and on a read failure; the error code
    // tells the two apart.
    if (in.getZipError() != UNZ_OK)
        fail(QStringLiteral("damaged document package"));
    in.close();
    // The zip's central directory is written on close, so result is a complete package only once
    // this succeeds.
    out.close();
    if (out.getZipError() != ZIP_OK)
        fail(QStringLiteral("cannot finish the document package"));
    return result;
}

} // namespace documents
