#pragma once

#include "platform/rtf/RtfLimits.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

// Reading question texts. A text is stored either as RTF or as plain text, and banks and upgrade files come from
// anywhere, so the reader takes any bytes at all: it never recurses, keeps its memory in proportion to the input,
// runs in time linear in the input, and makes the best text it can of damaged RTF.
//
// What it keeps: paragraphs and line breaks, tabs, bold, italic, underline, strike-out, super- and subscript,
// font family and size (with the properties word processors give East Asian characters after \dbch), text,
// highlight and shading colour, paragraph alignment and indents, table rows as lines whose cells are separated
// by tabs, hidden text (unseen, see RtfFormats.h) and pictures. \'hh bytes decode in the code page of their
// font's charset, else the document's \ansicpg, else 936 (GBK).
//
// Pictures: PNG, JPEG and Windows bitmaps (also a bitmap alone in a metafile) are decoded, at their shown size
// when that is smaller; any other picture, or one past the limits below, shows as a grey box of its size that
// names it. Every picture keeps its original bytes in its format, so writing the document writes them unchanged.
//
// Limits on hostile input: a value longer than MaxRtfInput is not read at all but reported as TooLarge; groups
// nested deeper than MaxGroupDepth add no text; a picture larger than MaxPicturePixels, or one that would take
// the document past MaxDocumentPixels decoded pixels, shows as a box.
namespace richtext {

enum class ReadResult
{
    Read,
    NotRtf,
    TooLarge, // RTF longer than MaxRtfInput: nothing was read, so that nothing shows cut short
};

// True when the value, after optional whitespace (and a UTF-8 byte-order mark), begins with {\rtf.
bool isRtf(const QByteArray &value);

// Replaces the document's content with the RTF in data. Leaves the document untouched when data is not RTF at all
// or too large; damaged RTF is still Read with whatever text could be read. A final \par that nothing follows
// closes the last paragraph instead of opening an empty one, as the Windows rich edit control does.
ReadResult readRtf(const QByteArray &data, QTextDocument *doc);

// A stored question text: RTF when isRtf(), else plain text in UTF-8 when valid, otherwise GBK. An RTF value
// that is too large leaves the document empty; the caller says why.
ReadResult loadRichText(const QByteArray &value, QTextDocument *doc);

// The text of a stored value without loading a document: what loadRichText followed by toPlainText() gives,
// except that pictures and hidden text are left out instead of showing as U+FFFC. Empty for a value too large.
QString plainText(const QByteArray &value);

} // namespace richtext
