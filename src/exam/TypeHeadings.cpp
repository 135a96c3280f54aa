/*
 * Reads a subject's type table into a map from type code to name, paper count and marks, and
 * formats numbers and headings from it. readSubject fills the map once; find, TypeName and
 * TypeHeading only look codes up.
 */
#include "exam/TypeHeadings.h"

#include "bank/domain/TDM1.h"
#include "bank/engine/Database.h"
#include "bank/engine/Dataset.h"

#include <QLocale>

namespace exam {

QString ShortestNumber(double value)
{
    // The shortest form that reads back the same value: 40.0 gives "40" and 2.5 gives "2.5".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

TypeHeadings TypeHeadings::readSubject(bank::Database &db, int subject)
{
    // A subject out of range falls back to 1, which keeps the table name, built by appending the
    // number, within tab_tx1 to tab_tx5.
    if (subject < 1 || subject > 5)
        subject = 1;
    TypeHeadings headings;
    bank::Statement rows = db.prepare(QStringLiteral("SELECT A1, B1, B2, B3 FROM tab_tx") + QString::number(subject));
    while (rows.step())
        headings.add(rows.value(0).toInt(),
                     {rows.value(1).toString(), rows.value(2).toDouble(), rows.value(3).toDouble()});
    return headings;
}

const TypeHeadings::Type *TypeHeadings::find(int code) const
{
    const auto it = m_types.constFind(code);
    // The pointer refers into the map and stays valid only while the map is unchanged.
    return it == m_types.constEnd() ? nullptr : &*it;
}

QString TypeHeadings::TypeName(int code) const
{
    const auto it = m_types.constFind(code);
    return it == m_types.constEnd() ? QStringLiteral("未知题型") : it->name;
}

QString TypeHeadings::TypeHeading(int code) const
{
    const auto it = m_types.constFind(code);
    // Unlike TypeName, an unknown code gives an empty heading. A type with 1 mark and 40 per paper
    // gives its name + " 每题1分 共40分".
    if (it == m_types.constEnd())
        return QString();
    return it->name + QStringLiteral(" 每题") + ShortestNumber(it->marks) + QStringLiteral("分 共") +
           ShortestNumber(it->perPaper * it->marks) + QStringLiteral("分");
}

} // namespace exam
