#pragma once

#include "platform/Product.h"

#include <QString>

namespace app {

// The product's own texts: its full name (also the title by which a second copy finds the first) and the five
// subject titles that mock-exam papers carry.
inline QString productName()
{
    return product::name();
}

inline QString applicationId()
{
    return QStringLiteral("examdesk");
}

QString subjectTitle(int subject);

} // namespace app
