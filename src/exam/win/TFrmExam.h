#pragma once

#include "exam/ExamMode.h"
#include "exam/TypeHeadings.h"
#include "study/Stopwatch.h"

#include "ui/ProgramWindow.h"

#include <QTimer>

namespace bank {
class Dataset;
class TDM1;
} // namespace bank

namespace exam {

class ExamView;

// The exam window: one paper, question by question. In mode New the candidate answers against the clock, may
// pause, and submits (or runs out of time); every changed answer counts as study progress. Grading turns the
// window into mode Old, the review of the graded paper, which is also how the history shows a stored paper.
class TFrmExam : public ui::ProgramWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrmExam)

public:
    explicit TFrmExam(bank::TDM1 &dm, QWidget *parent = nullptr);
    ~TFrmExam() override;

    // The seven number-button pictures loaded when the window was made; without them no paper can be shown.
    bool picturesLoaded() const;

    enum class PrepareResult
    {
        Ready,
        NoQuestions, // the subject has nothing to draw from
        DrawFailed   // the bank failed while drawing or copying
    };
    // Keeps the paper's identity; a new paper also has its questions drawn into its table.
    PrepareResult PreparePaper(const QString &table, const QString &title, ExamMode mode, double score,
                               const QString &timeUsed);
    // Takes up an exam that ended without being handed in: its questions and answers as they were, and the clock
    // from where it stood. OpenPaper follows.
    void ResumePaper(const QString &table, const QString &title, int elapsedSeconds);
    // Opens the paper into Cn1Query_exam; false when it has no row or cannot be read.
    bool OpenPaper();

    void SetupNumberStrip(int count);
    void PrepareAnswerControls();
    void ShowQuestionText(const QString &questionId);
    // Stores the pad's answer for question `number` (1-based); keepPicture leaves its number button alone.
    void RecordAnswer(int number, bool keepPicture);
    void ToggleAnswerPanel();
    // Grades the paper, stores the result, and turns the window into the review; after a failure the window shows
    // again in the mode it had.
    void GradePaper(const QString &elapsed, bool timedOut);

    // Handlers.
    void fcBG_thChange(int index, int previous);
    void epEfTrBtn1Click();  // 上一题
    void epEfTrBtn2Click();  // 下一题
    void epEfTrBtn3Click();  // 交卷 and 关闭
    void epEfTrBtn4Click();  // 解析
    void epEfTrBtn5Click();  // 笔记
    void epEfTrBtn6Click();  // 答案
    void epEfTrBtn8Click();  // 设置
    void epEfTrBtn9Click();  // 考点
    void epEfTrBtn10Click(); // 生成文档
    void epEfTrBtn11Click(); // 桌面
    void epEfTrBtn12Click(); // 本题作废 / 取消作废
    void epEfTrBtn13Click(); // 暂停考试 / 继续考试
    void KZTimeCounter1Timer();

    ExamView *view() const { return m_view; }
    ExamMode examMode() const { return m_mode; }
    QString PaperTable;
    QString PaperTitle;
    double PaperScore = 0;
    QString TimeUsed;
    bool DiscardPaper = false;
    // The number of the question on show, 0 before the first.
    int currentNumber() const { return m_current; }
    bool isPaused() const { return m_paused; }
    qint64 elapsedSeconds() const { return m_clock.elapsedSeconds(); }
    QTimer KZTimeCounter1;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void FormShow();
    void FormCloseQuery();
    void closeWindow();
    void timeOut();
    // Stops the clock, records the answer on show and counts the unanswered questions; false (after the message)
    // when they cannot be counted.
    bool stopForSubmission(QString *elapsed, int *unanswered);
    void resumeClock();
    void removePaper();
    bool handleKey(int key);
    int questionCount() const;
    bank::Dataset &paper() const;

    bank::TDM1 &m_dm;
    ExamView *m_view = nullptr;
    ExamMode m_mode = ExamMode::New;
    TypeHeadings m_headings;
    int m_subject = 1; // whose type table the headings come from
    study::Stopwatch m_clock;
    study::Stopwatch m_questionClock; // from the current question shown to its answer
    bool m_resumed = false;           // an interrupted exam taken up again
    int m_resumeSeconds = 0;          // where its clock stood
    int m_current = 0;
    bool m_firstShow = true;
    bool m_paused = false;
    bool m_closing = false;
    bool m_closed = false;
    bool m_grading = false;
};

} // namespace exam
