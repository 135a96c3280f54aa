#pragma once

#include <QString>

#include <memory>

class QTextDocument;

namespace bank {
class Database;
}

namespace exam {

class TypeHeadings;

// The numeral of the n-th type heading of a paper: "一、" to "九、" (a paper holds at most three types).
QString SectionNumeral(int section);

// The heading of a type in the document: numeral, type name and the type's count and marks from its type table,
// "一、单项选择题[共40题，每题1分，总计40分]"; a code without a row gives "未知题型" and zeros.
QString ExportHeading(int section, const TypeHeadings &types, int code);

// The whole paper as an editable document, in the paper's order (type code, then id), only reading the bank:
// the title and two empty lines; the questions, a heading before the first of each type, a case's shared stem
// before each of its questions, "p、" before the question's text; then on a new page "答案：" and for each
// question "第p题", the answer line of the types with an answer page (61, 65, 66), "试题解析：" with the
// explanation, and "考点：" with the knowledge points, each point's line holding the labels of all points so far
// before its text. Rich texts are inserted with their formatting and pictures; one that shows nothing is left
// out. The headings come from the type table of `subject`. Throws on a database failure.
std::unique_ptr<QTextDocument> BuildPaperDocument(bank::Database &db, const QString &paperTable,
                                                  const QString &paperTitle, int subject);

} // namespace exam
