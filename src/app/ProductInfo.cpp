#include "app/ProductInfo.h"

#include <QStringList>

namespace app {

QString subjectTitle(int subject)
{
    static const QStringList titles = {QStringLiteral("安全生产法律法规"), QStringLiteral("安全生产管理"),
                                       QStringLiteral("安全生产技术基础"), QStringLiteral("安全生产专业实务"),
                                       QStringLiteral("安全生产综合案例")};
    return subject >= 1 && subject <= titles.size() ? titles.at(subject - 1) : QString();
}

} // namespace app
