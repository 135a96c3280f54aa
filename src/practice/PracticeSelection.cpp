#include "practice/PracticeSelection.h"

#include "bank/domain/Schema.h"

namespace practice {

bool isSubjectCode(const QString &chapterCode)
{
    return chapterCode.size() <= 2;
}

bank::SqlText ChapterPracticeSql(const QString &chapterCode, PracticeMode mode, bool fromGrid)
{
    const QString columns = bank::Schema::questionColumns().join(QLatin1Char(','));
    // A question belongs to a chapter when its a10 begins with the chapter's code.
    QVariantList values;
    QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM tab_answ WHERE ") +
                  bank::Schema::chapterCondition(chapterCode, values);
    switch (mode) {
    case PracticeMode::New:
        sql += QStringLiteral(" AND (e2='' OR e2 IS NULL) AND (f1<>1)");
        sql += fromGrid ? QStringLiteral(" ORDER BY a13,a10,xx") : QStringLiteral(" ORDER BY a13,a10,xx,a1");
        break;
    case PracticeMode::Wrong:
        sql += QStringLiteral(" AND (e4<0) AND (f1<>1) ORDER BY a13,e3,e4,e1,xx,a1");
        break;
    case PracticeMode::Review:
        sql += QStringLiteral(" AND (e2<>'' AND e2 IS NOT NULL) ORDER BY a13,e3,e4,e1,xx,a1");
        break;
    }
    return {sql, values};
}

bank::SqlText PointPracticeSql(const QString &pointId)
{
    QStringList columns = bank::Schema::questionColumns();
    columns.removeAll(QStringLiteral("xx"));
    columns.removeAll(QStringLiteral("ecount"));
    return {QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) +
                QStringLiteral(" FROM tab_answ WHERE ? IN (k3,k4,k5,k6,k7,k8,k9,k10,k11,k12)"),
            {pointId}};
}

EmptySetNotice emptySetNotice(PracticeMode mode, bool fromGrid)
{
    if (fromGrid || mode == PracticeMode::New)
        return {QStringLiteral("恭喜，习题已做完！"), 0};
    if (mode == PracticeMode::Wrong)
        return {QStringLiteral("本章节下没有错题！"), 1};
    return {QStringLiteral("本章节习题还未曾做过！"), 1};
}

} // namespace practice
