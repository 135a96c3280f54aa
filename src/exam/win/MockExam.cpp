#include "exam/win/MockExam.h"

#include "bank/domain/ProgramValues.h"
#include "bank/domain/StudyText.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Database.h"
#include "exam/PaperStore.h"
#include "exam/win/TFrmExam.h"
#include "platform/shell/Dialogs.h"
#include "ui/Pictures.h"
#include "ui/TFrmDlg.h"
#include "ui/TFrmProgress.h"

#include <memory>

namespace exam {

namespace {

void showError(const QString &text)
{
    ui::ShowDlg(QStringLiteral("错误"), text, 1, 2, QStringLiteral("NO"));
}

// The steps of making a paper, with the progress texts; returns the message of the step that failed, or nothing.
// `registered` names the paper as soon as its row exists, so the caller can take it away again.
QString makePaper(bank::TDM1 &dm, TFrmExam &window, const QString &subjectTitle, ui::ProgressScope &progress,
                  QString &registered)
{
    const QString tableError = QStringLiteral("建立数据表时发生错误！");
    NewPaper paper;
    try {
        paper = NextPaper(dm, subjectTitle);
        RegisterPaper(dm, paper);
        registered = paper.table;
        progress.setText(QStringLiteral("正在建立数据表..."));
        CreatePaperTable(dm, paper.table);
    } catch (const std::exception &e) {
        qWarning("exam paper: %s", e.what());
        return tableError;
    }
    progress.setText(QStringLiteral("正在整理数据..."));
    switch (window.PreparePaper(paper.table, paper.title, ExamMode::New, 0, QStringLiteral("0:00:00"))) {
    case TFrmExam::PrepareResult::NoQuestions:
        return QStringLiteral("没有发现题目！");
    case TFrmExam::PrepareResult::DrawFailed:
        return QStringLiteral("提取数据时发生错误！");
    case TFrmExam::PrepareResult::Ready:
        break;
    }
    progress.setText(QStringLiteral("正在出卷..."));
    if (!window.OpenPaper())
        return QStringLiteral("无法打开试卷！");
    return QString();
}

// An exam that ended without being handed in is offered before a new paper is made: "确定" takes it up where it
// stood, "作废" throws it away and draws a new paper, "取消" does neither. True when the caller is to go on and
// make a new paper.
bool offerUnfinished(bank::TDM1 &dm, int subject, TFrmExam &window, bool &resumed)
{
    resumed = false;
    std::optional<UnfinishedPaper> unfinished;
    try {
        unfinished = FindUnfinishedPaper(dm, subject);
    } catch (const std::exception &e) {
        qWarning("exam unfinished paper: %s", e.what());
    }
    if (!unfinished)
        return true;
    const QString text = QStringLiteral("继续上次未完成的考试？\n%1\n已答 %2 题，已用时间 %3。")
                             .arg(unfinished->title)
                             .arg(unfinished->answered)
                             .arg(bank::ClockTimeText(unfinished->elapsedSeconds));
    switch (ui::ShowDlg(QStringLiteral("提示"), text, 2, 0, QStringLiteral("Exam"))) {
    case 1: { // 确定
        bool opened = false;
        {
            window.winId();
            ui::ProgressScope progress(QStringLiteral("正在提取试卷..."), &window);
            try {
                window.ResumePaper(unfinished->table, unfinished->title, unfinished->elapsedSeconds);
                opened = window.OpenPaper();
            } catch (const std::exception &e) {
                qWarning("exam resume: %s", e.what());
            }
        }
        if (!opened) {
            showError(QStringLiteral("无法打开试卷！"));
            return false;
        }
        resumed = true;
        return false;
    }
    case 2: // 作废
        try {
            RemovePaper(dm, unfinished->table);
        } catch (const std::exception &e) {
            qWarning("exam paper removal: %s", e.what());
        }
        return true;
    default:
        return false;
    }
}

} // namespace

void mnks(bank::TDM1 &dm, int subject, const QString &subjectTitle, QWidget *owner)
{
    bank::pv().SubjectNo = subject;
    dm.SelectTypeTable(subject);
    auto window = std::make_unique<TFrmExam>(dm, owner);
    if (!window->picturesLoaded()) {
        ui::EndForMissingPictures();
        return;
    }
    bool resumed = false;
    if (!offerUnfinished(dm, subject, *window, resumed)) {
        if (resumed)
            shell::Dialogs::exec(*window);
        return;
    }
    QString registered;
    QString error;
    {
        // The progress belongs to the exam window: it stays over it and never over other programs, and it is gone
        // before the window shows. The window's native handle is made first, so the progress has one to belong to.
        window->winId();
        ui::ProgressScope progress(QStringLiteral("正在初始化数据..."), window.get());
        // A paper is made whole or not at all: its row, its table and its questions are one transaction.
        bank::Transaction tx(dm.ADOCn1);
        error = makePaper(dm, *window, subjectTitle, progress, registered);
        if (error.isEmpty())
            tx.commit();
        else
            window.reset(); // the window lets go of the half-made paper before the transaction takes it back
    }
    if (!error.isEmpty()) {
        showError(error);
        if (!registered.isEmpty()) {
            try {
                RemovePaper(dm, registered);
            } catch (const std::exception &e) {
                qWarning("exam paper removal: %s", e.what());
            }
        }
        return;
    }
    shell::Dialogs::exec(*window);
}

void ReviewPaper(bank::TDM1 &dm, const QString &table, const QString &title, double score, const QString &timeUsed,
                 QWidget *owner)
{
    auto window = std::make_unique<TFrmExam>(dm, owner);
    if (!window->picturesLoaded()) {
        ui::EndForMissingPictures();
        return;
    }
    bool opened = false;
    {
        ui::ProgressScope progress(QStringLiteral("正在初始化数据..."), owner);
        progress.setText(QStringLiteral("正在提取数据..."));
        window->PreparePaper(table, title, ExamMode::Old, score, timeUsed);
        progress.setText(QStringLiteral("正在提取试卷..."));
        opened = window->OpenPaper();
    }
    if (!opened) {
        window.reset();
        showError(QStringLiteral("无法打开试卷！"));
        return;
    }
    shell::Dialogs::exec(*window);
}

} // namespace exam
