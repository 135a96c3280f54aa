#pragma once

#include <QString>

// The product's name, one text for every layer: the pictures drawn at build time, the window titles, the about
// window and the name by which a second copy finds the first.
namespace product {

inline QString name()
{
    return QStringLiteral("安全工程师职业资格考试学习系统");
}

} // namespace product
