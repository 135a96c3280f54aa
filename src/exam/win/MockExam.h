#pragma once

#include <QString>

class QWidget;

namespace bank {
class TDM1;
}

namespace exam {

// The menu's mock exam of a subject (1..5): a new row in the paper list, a new paper table, the questions drawn
// into it, then the exam window, modal, until it closes. SubjectNo becomes the subject. A paper that cannot be made
// shows why ("没有发现题目！", "建立数据表时发生错误！", "提取数据时发生错误！", "无法打开试卷！") and leaves nothing
// of itself behind: its row and its table are removed and the menu is back.
void mnks(bank::TDM1 &dm, int subject, const QString &subjectTitle, QWidget *owner);

// Reopens a stored paper in the exam window's review, under the type table of the current SubjectNo. A paper that
// cannot be opened says "无法打开试卷！" and the caller goes on.
void ReviewPaper(bank::TDM1 &dm, const QString &table, const QString &title, double score, const QString &timeUsed,
                 QWidget *owner);

} // namespace exam
