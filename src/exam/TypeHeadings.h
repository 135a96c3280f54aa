#pragma once

#include <QHash>
#include <QString>

namespace bank {
class Database;
class TDM1;
} // namespace bank

namespace exam {

// A number in its shortest decimal form: 2 for 2.0, 2.5, 92.5.
QString ShortestNumber(double value);

// The question types of the subject in use (the type table "tab_tx" + SubjectNo): their names, how many questions
// of each a paper counts (B2) and the marks of one question (B3), for the exam window's headings.
class TypeHeadings
{
public:
    struct Type
    {
        QString name;
        double perPaper = 0;
        double marks = 0;
    };

    // Reads the type table of a subject (1..5; any other number is read as 1) straight from the bank.
    static TypeHeadings readSubject(bank::Database &db, int subject);
    void add(int code, const Type &type) { m_types.insert(code, type); }

    // The type's row, or null for a code without one.
    const Type *find(int code) const;
    // B1 of the type, or "未知题型" for a code without a row.
    QString TypeName(int code) const;
    // "单项选择题 每题1分 共40分"; empty for a code without a row.
    QString TypeHeading(int code) const;

private:
    QHash<int, Type> m_types;
};

} // namespace exam
