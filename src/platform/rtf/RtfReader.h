#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Reading question texts. A text is stored either as RTF or as plain text, and banks and upgrade files come from
// anywhere, so the reader takes any bytes at all: it never recurses, keeps its memory in proportion to the input,
// runs in time linear in the input, and makes the best text it can of damaged RTF.
//
// What it keeps: paragraphs and line breaks, tabs, bold, italic, underline, strike-out, super- and subscript,
// font family and size, text and highlight colour, paragraph alignment and indents, PNG and JPEG pictures, and
// table rows as lines whose cells are separated by tabs. \'hh bytes decode in the code page of their font's
// charset, else the document's \ansicpg, else 936 (GBK).
//
// Limits on hostile input: only the first MaxRtfInput bytes are read (the rest is ignored, so an oversized text
// shows what fits); groups nested deeper than MaxGroupDepth add no text; a picture larger than MaxPicturePixels
// is left out.
namespace richtext {

constexpr qsizetype MaxRtfInput = 16 * 1024 * 1024;
constexpr int MaxGroupDepth = 1000;
constexpr qint64 MaxPicturePixels = 4096 * 4096;

// True when the value, after optional whitespace (and a UTF-8 byte-order mark), begins with {\rtf.
bool isRtf(const QByteArray &value);

// Replaces the document's content with the RTF in data. Returns false, leaving the document untouched, when data
// is not RTF at all; damaged RTF still returns true with whatever text could be read. A final \par that nothing
// follows closes the last paragraph instead of opening an empty one, as the Windows rich edit control does.
// Pictures become image resources of the document named rtfimage:N.
bool readRtf(const QByteArray &data, QTextDocument *doc);

// A stored question text: RTF when isRtf(), else plain text in UTF-8 when valid, otherwise GBK.
void loadRichText(const QByteArray &value, QTextDocument *doc);

// The text of a stored value without loading a document: what loadRichText followed by toPlainText() gives,
// except that pictures are left out instead of showing as U+FFFC.
QString plainText(const QByteArray &value);

} // namespace richtext
