#pragma once

#include <QString>

namespace authoring {

// A message an authoring window shows in a box captioned "提示", and the control that gets the focus afterwards
// (its objectName; empty for none). Empty text: nothing to say.
struct Notice
{
    enum class Icon
    {
        Information,
        Warning
    };

    QString text;
    Icon icon = Icon::Information;
    QString focus;

    bool isEmpty() const { return text.isEmpty(); }
};

} // namespace authoring
