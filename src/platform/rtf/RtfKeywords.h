#pragma once

#include <algorithm>
#include <iterator>
#include <string_view>

// The control words the reader acts on. Every other word is ignored, which for an unmarked destination such as
// \pntext or \fldrslt means its text shows: those hold what a reader without lists or fields should display.
namespace richtext::detail {

enum class Kw : unsigned char
{
    SkipDest,    // a destination whose text is never shown
    Transparent, // a destination whose text shows; listed so that it is kept even after \*
    FontTable,
    ColorTable,
    Pict,
    AnsiCpg,
    Mac,
    Pc,
    Pca,
    Deff,
    Uc,
    U,
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    Super,
    Sub,
    NoSuperSub,
    FontSize,
    Font,
    Color,
    Background,
    Charset,
    Cpg,
    Red,
    Green,
    Blue,
    Par,
    Line,
    Pard,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstIndent,
    InTable,
    Cell,
    Row,
    NestRow,
    Sect,
    Tab,
    Char,      // a named character
    AssocFont, // \af, \afs, \ab, \ai: properties for one kind of character only
    AssocSize,
    AssocBold,
    AssocItalic,
    LowChars, // \loch, \hich, \dbch: the kind of character the associated properties that follow are for
    HighChars,
    DoubleChars,
    RtlChars, // \rtlch, \fcs1: associated properties for right-to-left and complex scripts, which we drop
    FontCs,
    Hidden,
    Shading,
    PngBlip, // the picture types, in the order of PictureType
    JpegBlip,
    DibBlip,
    DdbBlip,
    WmfBlip,
    EmfBlip,
    PmBlip,
    MacBlip,
    PicW,
    PicH,
    WbmBitsPixel,
    WbmPlanes,
    WbmWidthBytes,
    PicWGoal,
    PicHGoal,
    PicScaleX,
    PicScaleY,
};

struct Keyword
{
    std::string_view name;
    Kw kw;
    char16_t ch = 0;
};

// Sorted by byte value for the binary search; the static_assert below keeps it so.
// clang-format off
inline constexpr Keyword Keywords[] = {
    {"ab", Kw::AssocBold}, {"af", Kw::AssocFont}, {"afs", Kw::AssocSize}, {"ai", Kw::AssocItalic},
    {"annotation", Kw::SkipDest}, {"ansicpg", Kw::AnsiCpg}, {"atnauthor", Kw::SkipDest}, {"atndate", Kw::SkipDest},
    {"atnicn", Kw::SkipDest}, {"atnid", Kw::SkipDest}, {"atnparent", Kw::SkipDest}, {"atnref", Kw::SkipDest},
    {"atntime", Kw::SkipDest}, {"atrfend", Kw::SkipDest}, {"atrfstart", Kw::SkipDest}, {"author", Kw::SkipDest},
    {"b", Kw::Bold}, {"background", Kw::SkipDest}, {"bkmkend", Kw::SkipDest}, {"bkmkstart", Kw::SkipDest},
    {"blue", Kw::Blue}, {"bullet", Kw::Char, 0x2022}, {"buptim", Kw::SkipDest}, {"category", Kw::SkipDest},
    {"cb", Kw::Background}, {"cell", Kw::Cell}, {"cf", Kw::Color}, {"chcbpat", Kw::Shading},
    {"colorschememapping", Kw::SkipDest}, {"colortbl", Kw::ColorTable}, {"comment", Kw::SkipDest},
    {"company", Kw::SkipDest}, {"cpg", Kw::Cpg}, {"creatim", Kw::SkipDest}, {"datafield", Kw::SkipDest},
    {"datastore", Kw::SkipDest}, {"dbch", Kw::DoubleChars}, {"defchp", Kw::SkipDest}, {"deff", Kw::Deff},
    {"defpap", Kw::SkipDest}, {"dibitmap", Kw::DibBlip}, {"doccomm", Kw::SkipDest}, {"docvar", Kw::SkipDest},
    {"emdash", Kw::Char, 0x2014}, {"emfblip", Kw::EmfBlip}, {"emspace", Kw::Char, 0x2003}, {"endash", Kw::Char, 0x2013},
    {"enspace", Kw::Char, 0x2002}, {"f", Kw::Font}, {"falt", Kw::SkipDest}, {"fcharset", Kw::Charset},
    {"fcs", Kw::FontCs}, {"fi", Kw::FirstIndent}, {"field", Kw::Transparent}, {"fldinst", Kw::SkipDest},
    {"fldrslt", Kw::Transparent}, {"fonttbl", Kw::FontTable}, {"footer", Kw::SkipDest}, {"footerf", Kw::SkipDest},
    {"footerl", Kw::SkipDest}, {"footerr", Kw::SkipDest}, {"footnote", Kw::SkipDest}, {"fs", Kw::FontSize},
    {"ftncn", Kw::SkipDest}, {"ftnsep", Kw::SkipDest}, {"ftnsepc", Kw::SkipDest}, {"generator", Kw::SkipDest},
    {"green", Kw::Green}, {"header", Kw::SkipDest}, {"headerf", Kw::SkipDest}, {"headerl", Kw::SkipDest},
    {"headerr", Kw::SkipDest}, {"hich", Kw::HighChars}, {"highlight", Kw::Background}, {"hlinkbase", Kw::SkipDest},
    {"i", Kw::Italic}, {"info", Kw::SkipDest}, {"intbl", Kw::InTable}, {"jpegblip", Kw::JpegBlip},
    {"keywords", Kw::SkipDest}, {"latentstyles", Kw::SkipDest}, {"ldblquote", Kw::Char, 0x201c}, {"li", Kw::LeftIndent},
    {"line", Kw::Line}, {"listoverridetable", Kw::SkipDest}, {"listtable", Kw::SkipDest}, {"loch", Kw::LowChars},
    {"lquote", Kw::Char, 0x2018}, {"mac", Kw::Mac}, {"macpict", Kw::MacBlip}, {"manager", Kw::SkipDest},
    {"mmathPr", Kw::SkipDest}, {"nestcell", Kw::Cell}, {"nestrow", Kw::NestRow}, {"nonshppict", Kw::SkipDest},
    {"nosupersub", Kw::NoSuperSub}, {"objclass", Kw::SkipDest}, {"objdata", Kw::SkipDest}, {"object", Kw::Transparent},
    {"objname", Kw::SkipDest}, {"operator", Kw::SkipDest}, {"panose", Kw::SkipDest}, {"par", Kw::Par},
    {"pard", Kw::Pard}, {"pc", Kw::Pc}, {"pca", Kw::Pca}, {"pgdsctbl", Kw::SkipDest}, {"pich", Kw::PicH},
    {"pichgoal", Kw::PicHGoal}, {"picscalex", Kw::PicScaleX}, {"picscaley", Kw::PicScaleY}, {"pict", Kw::Pict},
    {"picw", Kw::PicW}, {"picwgoal", Kw::PicWGoal}, {"plain", Kw::Plain}, {"pmmetafile", Kw::PmBlip},
    {"pngblip", Kw::PngBlip}, {"printim", Kw::SkipDest}, {"private", Kw::SkipDest}, {"qc", Kw::AlignCenter},
    {"qj", Kw::AlignJustify}, {"ql", Kw::AlignLeft}, {"qmspace", Kw::Char, 0x2005}, {"qr", Kw::AlignRight},
    {"rdblquote", Kw::Char, 0x201d}, {"red", Kw::Red}, {"result", Kw::Transparent}, {"revtbl", Kw::SkipDest},
    {"revtim", Kw::SkipDest}, {"ri", Kw::RightIndent}, {"row", Kw::Row}, {"rquote", Kw::Char, 0x2019},
    {"rsidtbl", Kw::SkipDest}, {"rtlch", Kw::RtlChars}, {"sect", Kw::Sect}, {"shppict", Kw::Transparent},
    {"shprslt", Kw::Transparent}, {"strike", Kw::Strike}, {"striked", Kw::Strike}, {"stylesheet", Kw::SkipDest},
    {"sub", Kw::Sub}, {"subject", Kw::SkipDest}, {"super", Kw::Super}, {"tab", Kw::Tab}, {"tc", Kw::SkipDest},
    {"template", Kw::SkipDest}, {"themedata", Kw::SkipDest}, {"title", Kw::SkipDest}, {"txe", Kw::SkipDest},
    {"u", Kw::U}, {"uc", Kw::Uc}, {"ul", Kw::Underline}, {"uld", Kw::Underline}, {"uldash", Kw::Underline},
    {"uldashd", Kw::Underline}, {"uldashdd", Kw::Underline}, {"uldb", Kw::Underline}, {"ulhwave", Kw::Underline},
    {"ulldash", Kw::Underline}, {"ulnone", Kw::UnderlineNone}, {"ulth", Kw::Underline}, {"ulthd", Kw::Underline},
    {"ulthdash", Kw::Underline}, {"ulthdashd", Kw::Underline}, {"ulthdashdd", Kw::Underline},
    {"ulthldash", Kw::Underline}, {"ululdbwave", Kw::Underline}, {"ulw", Kw::Underline}, {"ulwave", Kw::Underline},
    {"userprops", Kw::SkipDest}, {"v", Kw::Hidden}, {"wbitmap", Kw::DdbBlip}, {"wbmbitspixel", Kw::WbmBitsPixel},
    {"wbmplanes", Kw::WbmPlanes}, {"wbmwidthbytes", Kw::WbmWidthBytes}, {"wmetafile", Kw::WmfBlip},
    {"xe", Kw::SkipDest}, {"xmlnstbl", Kw::SkipDest},
};
// clang-format on

static_assert(std::ranges::is_sorted(Keywords, {}, &Keyword::name));

inline const Keyword *findKeyword(std::string_view word)
{
    const auto it = std::ranges::lower_bound(Keywords, word, {}, &Keyword::name);
    return it != std::end(Keywords) && it->name == word ? it : nullptr;
}

} // namespace richtext::detail
