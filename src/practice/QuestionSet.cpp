#include "practice/QuestionSet.h"

#include "bank/domain/TDM1.h"
#include "bank/engine/Dataset.h"

#include <QSet>

namespace practice {

bool LoadQuestionSet(bank::TDM1 &dm, const bank::SqlText &selection)
{
    bank::Dataset &questions = dm.Cn1Query_tm;
    questions.close();
    questions.setFiltered(false);
    questions.setFilter(QString());
    // Only marked rows are written: on a large bank almost every row is already empty.
    dm.ADOCn1.exec(QStringLiteral("UPDATE tab_answ SET e2_1='' WHERE e2_1<>''"));
    questions.setQuery(selection.sql, selection.params, QStringLiteral("tab_answ"));
    questions.open();
    if (questions.isEmpty())
        return false;
    questions.first();
    return true;
}

QList<TypeChoice> TypeBoardChoices(bank::TDM1 &dm, const bank::Dataset &questions)
{
    QSet<int> present;
    const int typeColumn = questions.fieldIndex(QStringLiteral("a13"));
    // Built right after the set is loaded, while no type filter is on: every row of the run is seen.
    for (int row = 0; row < questions.recordCount(); ++row)
        present.insert(questions.valueAt(row, typeColumn).toInt());

    QList<TypeChoice> choices{{0, QStringLiteral("任意"), true}};
    bank::Dataset &types = dm.Cn1Table_tx;
    if (!types.active())
        types.open();
    types.setSort(QStringLiteral("A1 ASC"));
    for (int rec = 1; rec <= types.recordCount(); ++rec) {
        types.setRecNo(rec);
        const int code = types.intValue(QStringLiteral("A1"));
        choices.append({code, types.text(QStringLiteral("B1")), present.contains(code)});
    }
    return choices;
}

QString TypeFilterText(int typeCode)
{
    return typeCode == 0 ? QString() : QStringLiteral("A13=") + QString::number(typeCode);
}

} // namespace practice
