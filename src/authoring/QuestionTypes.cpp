/*
 * Maps a chapter to its subject's type table and reads the type list from it, finds a type by
 * name, and decides how the option count and answer controls follow a type change.
 */
#include "authoring/QuestionTypes.h"

#include "bank/engine/Database.h"

namespace authoring {

int SubjectOfChapter(const QString &chapterCode)
{
    bool ok = false;
    // For example, "03..." gives 3, while "07", "ab" or an empty code gives 1.
    const int subject = chapterCode.left(2).toInt(&ok);
    return ok && subject >= 1 && subject <= 5 ? subject : 1;
}

std::vector<Ttx> LoadTypeList(bank::Database &db, const QString &chapterCode)
{
    // The table name is made from a number checked to be 1..5, never from text.
    const QString table = QStringLiteral("tab_tx") + QString::number(SubjectOfChapter(chapterCode));
    bank::Statement read = db.prepare(QStringLiteral("SELECT A1, B1 FROM %1 ORDER BY A1").arg(table));
    std::vector<Ttx> types;
    while (read.step())
        types.push_back({read.value(0).toInt(), read.value(1).toString()});
    return types;
}

std::optional<Ttx> TypeOfName(const std::vector<Ttx> &types, const QString &name)
{
    for (const Ttx &type : types)
        if (type.name == name)
            return type;
    return std::nullopt;
}

bool IsSubjectiveType(const QString &typeName)
{
    // Whole-name match only: a type name that merely contains one of these is not subjective.
    static const QStringList names = {
        QStringLiteral("简答"),     QStringLiteral("主观"),     QStringLiteral("论述"), QStringLiteral("案例分析"),
        QStringLiteral("名词解释"), QStringLiteral("查找错误"), QStringLiteral("综合"), QStringLiteral("计算")};
    return names.contains(typeName);
}

AnswerFields AnswerFieldsForType(const QString &typeName, AnswerFields current, AuthoringWindow window)
{
    if (IsSubjectiveType(typeName))
        return {1, QStringLiteral("1"), true};
    // The option count stays as current had it; only the lock is released.
    current.locked = false;
    if (window == AuthoringWindow::Entry)
        current.answer.clear();
    return current;
}

} // namespace authoring
