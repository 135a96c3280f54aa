#pragma once

#include <QString>

// The program's two Chinese font families. Its windows and documents name them as Windows does ("宋体" for the
// Song face of body text, "黑体" for the bold Hei face of headings); on this system they are drawn with the
// installed families below. The application object maps the names onto the families, and the pictures drawn at
// build time use the families directly.
namespace fonts {

inline constexpr const char *songFamily = "AR PL UMing CN";
inline constexpr const char *heiFamily = "WenQuanYi Zen Hei";

inline QString songName()
{
    return QStringLiteral("宋体");
}

inline QString heiName()
{
    return QStringLiteral("黑体");
}

// The Latin name Windows also gives the Song face, as documents from other programs may name it.
inline QString songLatinName()
{
    return QStringLiteral("SimSun");
}

} // namespace fonts
