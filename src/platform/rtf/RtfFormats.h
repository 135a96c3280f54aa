#pragma once

#include <QByteArray>
#include <QString>
#include <QTextFormat>

#include <optional>

// What a document read from RTF carries beyond Qt's own formats, so that writing it again loses nothing: the
// original bytes of every picture, and hidden text.
namespace richtext {

// The RTF picture types, each written back with its own control word.
enum class PictureType : int
{
    Png = 1,    // \pngblip
    Jpeg,       // \jpegblip
    Dib,        // \dibitmap: a BITMAPINFO and its pixel rows, no file header
    DdBitmap,   // \wbitmap: bare pixel rows described by \wbmbitspixel, \wbmplanes, \wbmwidthbytes
    Wmf,        // \wmetafile
    Emf,        // \emfblip
    PmMetafile, // \pmmetafile
    MacPict,    // \macpict
};

// A picture as it was given: the bytes and the words that describe them. Stored in the picture's
// QTextImageFormat, so it travels with the picture through copies of the format.
struct PictureSource
{
    PictureType type = PictureType::Png;
    QByteArray data;
    int picW = 0; // \picw and \pich: pixels for bitmaps, 0.01 mm for metafiles; 0 when not given
    int picH = 0;
    int mode = 0;      // the parameter of \wmetafile, \pmmetafile, \dibitmap or \wbitmap
    int bitsPixel = 1; // \wbitmap only
    int planes = 1;
    int widthBytes = 0;

    // The types whose control word takes a parameter (mode).
    bool hasMode() const
    {
        return type == PictureType::Dib || type == PictureType::DdBitmap || type == PictureType::Wmf ||
               type == PictureType::PmMetafile;
    }
    void storeIn(QTextFormat &format) const;
    static std::optional<PictureSource> of(const QTextFormat &format);
};

// Properties of a picture's format besides its source.
enum PictureProperty : int
{
    PictureSourceData = QTextFormat::UserProperty + 0x5200,
    PictureSourceWords, // a list of ints: type, picw, pich, mode, bits per pixel, planes, width bytes
    PictureCost,        // pixels this picture takes of the document's MaxDocumentPixels
    PicturePlaceholder, // the label of the grey box shown instead of the picture ("WMF 96×48"); unset when it shows
};

// Hidden text (\v) is kept as an invisible object of zero width whose format holds the text, so it is neither
// shown nor lost. QTextDocument::toPlainText() shows such an object as U+FFFC, like a picture.
constexpr int HiddenTextObject = QTextFormat::UserObject + 0x52;
constexpr int HiddenTextProperty = QTextFormat::UserProperty + 0x5210;

// The format of a hidden-text object: the run's format with the text in it.
QTextCharFormat hiddenTextFormat(const QTextCharFormat &runFormat, const QString &text);
// The text of a hidden-text object, or a null string when the format is something else.
QString hiddenText(const QTextFormat &format);

} // namespace richtext
