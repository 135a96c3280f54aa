/*
 * Exports a paper to a new document under a progress window and opens it; any exception from
 * building or saving is logged and shown as a warning instead.
 */
#include "exam/win/ExportPaper.h"

#include "exam/PaperExport.h"
#include "platform/documents/DocumentFiles.h"
#include "platform/shell/Desktop.h"
#include "platform/shell/Dialogs.h"
#include "ui/TFrmProgress.h"

#include <QTextDocument>

namespace exam {

void ExportPaper(bank::Database &db, QWidget *owner, const QString &paperTable, const QString &paperTitle, int subject)
{
    QString path;
    try {
        ui::ProgressScope progress(QStringLiteral("正在导出试卷，请等待..."), owner);
        const std::unique_ptr<QTextDocument> doc = BuildPaperDocument(db, paperTable, paperTitle, subject);
        path = documents::saveNewDocument(*doc, paperTitle);
    } catch (const std::exception &e) {
        qWarning("export of %s: %s", qUtf8Printable(paperTable), e.what());
        shell::Dialogs::message(owner, QMessageBox::Warning, QStringLiteral("警告"),
                                QStringLiteral("导出试题发生错误，请退出后重试！"));
        return;
    }
    // The progress scope has ended by here, and this line runs only when saving returned a path.
    shell::Desktop::open(path);
}

} // namespace exam
