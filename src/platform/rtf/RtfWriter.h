#pragma once

#include "platform/rtf/RtfLimits.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

class QTextDocument;

// Writing question texts as RTF that our reader and Windows programs both read: \ansicpg936 with 宋体 as the
// default font, every character GBK has as its GBK bytes (\'hh), the few others as \uN with ? for readers that do
// not know \u. Pictures go out in the bytes they came in (see RtfFormats.h), so a JPEG photo stays a JPEG.
namespace richtext {

// A document whose RTF would be longer than MaxRtfInput, which the reader would refuse: the writer refuses it
// first, so that nothing is saved that cannot be read back whole. message() is for the candidate.
class RtfTooLarge : public std::runtime_error
{
public:
    explicit RtfTooLarge(qsizetype size);

    qsizetype size() const { return m_size; } // at least this many bytes
    QString message() const;

private:
    qsizetype m_size;
};

// Paragraphs with their alignment and indents; runs with bold, italic, underline, strike-out, super- and
// subscript, font family, size, text and highlight colour; hidden text; pictures; tables as RTF table rows. Every
// paragraph ends with \par, as the Windows rich edit control writes it. Throws RtfTooLarge.
QByteArray writeRtf(const QTextDocument *doc);

// Plain text as RTF: each newline ends a paragraph. Throws RtfTooLarge.
QByteArray plainToRtf(const QString &text);

// The light markup of the bank-building tool: blank lines separate paragraphs, a single newline is a line break
// and **text** is bold. A ** without a partner in its paragraph stays as it is. Throws RtfTooLarge.
QByteArray markupToRtf(const QString &text);

} // namespace richtext
