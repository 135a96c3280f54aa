#pragma once

#include <QString>

class QWidget;

namespace bank {
class Database;
}

namespace exam {

// "生成文档": writes the paper into a new editable document in the candidate's documents folder, under the
// progress window, and opens it with the desktop's program for such documents. The headings come from the type
// table of `subject`, the subject the paper was drawn for. Any failure says "导出试题发生错误，请退出后重试！"
// in a warning box; the bank is only read, and no document is left behind.
void ExportPaper(bank::Database &db, QWidget *owner, const QString &paperTable, const QString &paperTitle, int subject);

} // namespace exam
