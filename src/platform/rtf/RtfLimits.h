#pragma once

#include <QtGlobal>

// The limits the reader and the writer share. A document the writer accepts is one the reader reads whole: both
// measure the same stored bytes against the same MaxRtfInput.
namespace richtext {

// The largest stored RTF value: the writer refuses to produce more, the reader reports more as too large.
constexpr qsizetype MaxRtfInput = 16 * 1024 * 1024;

// Groups nested deeper than this add no text.
constexpr int MaxGroupDepth = 1000;

// A picture with more pixels than this is never decoded (the decoder would need all of them at once).
constexpr qint64 MaxPicturePixels = 4096 * 4096;

// The pixels decoded for one document in all; past it, pictures show as placeholders.
constexpr qint64 MaxDocumentPixels = 64 * 1000 * 1000;

} // namespace richtext
