#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Writing question texts as RTF that our reader and Windows programs both read: \ansicpg936 with 宋体 as the
// default font, every non-ASCII character as \uN followed by its GBK bytes (or ? when GBK has none) for readers
// that do not know \u.
namespace richtext {

// Paragraphs with their alignment and indents; runs with bold, italic, underline, strike-out, super- and
// subscript, font family, size, text and highlight colour; pictures as PNG; tables as RTF table rows. Every
// paragraph ends with \par, as the Windows rich edit control writes it.
QByteArray writeRtf(const QTextDocument *doc);

// Plain text as RTF: each newline ends a paragraph.
QByteArray plainToRtf(const QString &text);

// The light markup of the bank-building tool: blank lines separate paragraphs, a single newline is a line break
// and **text** is bold. A ** without a partner in its paragraph stays as it is.
QByteArray markupToRtf(const QString &text);

} // namespace richtext
