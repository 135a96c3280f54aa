#pragma once

#include "bank/domain/AnswerCode.h"
#include "bank/domain/AnswerHistory.h"
#include "bank/domain/ProgramValues.h"
#include "practice/GroupPager.h"
#include "study/Stopwatch.h"

#include "ui/ProgramWindow.h"

#include <QTimer>

class QPushButton;

namespace bank {
class Dataset;
class TDM1;
} // namespace bank

namespace ui {
class QuestionView;
}

namespace practice {

// A practice run over the question set its launcher selects: chapter practice (TFrmLxxt) or
// practice by knowledge point (TFrmRuleLxxt, the same window with the point's settings). It shows the set
// through the question view, judges and records every answer, keeps the answer timer and the run's clock, and
// on closing records the last answer and adds the run's time to the study log.
class TFrmLxxt : public ui::ProgramWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrmLxxt)

public:
    enum class Kind
    {
        Chapter,
        Point
    };
    // How an answer is recorded: leaving a question, the "完成" button, or silently (type change, closing).
    enum class RecordMode
    {
        rmNavigate = 0,
        rmFinish = 1,
        rmSilent = 2
    };

    explicit TFrmLxxt(bank::TDM1 &dm, QWidget *parent = nullptr, Kind kind = Kind::Chapter);
    ~TFrmLxxt() override;

    // Empties the run marks, opens the selection and builds the type board. False when the set is empty (the
    // window is then destroyed without being shown).
    bool LoadQuestionSet(const bank::SqlText &selection);

    // The question view's operations.
    enum class Group
    {
        First = 1,
        Previous = 2,
        Next = 3
    };
    void ShowGroup(Group which, int pressIndex = 0);
    void ApplyTypeFilter(const QString &filter);
    void GoToQuestion(int from, int to, int last, int first);
    void PrepareAnswerControls(bank::AnswerPage page);
    void ToggleAnswerPanel();
    void RecordAnswer(int rec, RecordMode mode, int last, int first);

    // Handlers.
    void fcBG_txChange(int index, int previous);
    void fcBG_thChange(int index);
    void FlatSpeedButton1Click();
    void FlatSpeedButton2Click();
    void epEfTrBtn1Click();
    void epEfTrBtn2Click();
    void epEfTrBtn3Click();
    void epEfTrBtn4Click();
    void epEfTrBtn5Click();
    void epEfTrBtn6Click();
    void epEfTrBtn8Click();
    void epEfTrBtn9Click();
    void epEfTrBtn10Click();
    void epEfTrBtn11Click();
    void desktopClick();
    void Timer1Timer();
    void KZTimeCounter1Timer();

    int CurrentRecNo = 0;
    // Where the run's answers are said to be given in the answer history: the window's kind unless set (the smart
    // review runs in the chapter window).
    // The smart review is captioned so and keeps the hint its opener gives it.
    void setAnswerSource(bank::AnswerHistory::Source source);
    const GroupPager &pager() const { return m_pager; }
    ui::QuestionView *view() const { return m_view; }
    QTimer Timer1;
    QTimer KZTimeCounter1;

    QPushButton *epEfTrBtn4 = nullptr;  // 解析
    QPushButton *epEfTrBtn5 = nullptr;  // 笔记
    QPushButton *epEfTrBtn9 = nullptr;  // 考点
    QPushButton *epEfTrBtn10 = nullptr; // 题目作废 / 本题作废
    QPushButton *epEfTrBtn11 = nullptr; // 修改本题
    QPushButton *epEfTrBtn8 = nullptr;  // 设置
    QPushButton *desktopButton = nullptr;
    QPushButton *closeButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void FormShow();
    void FormCloseQuery();
    void buildButtons();
    void setNumberButtonState(int index, int rec);
    void showStatusLines();
    // The current row's question: pad page, texts, answer controls and its number button; returns the page.
    bank::AnswerPage showCurrentQuestion();
    // The current question again as the editor saved it: texts, pad, number button and status lines.
    void showEditedQuestion(bank::AnswerPage padPage, const QString &padAnswer);
    void restartAnswerTimer();
    bool handleKey(int key);
    QString voidCaption() const;
    bank::Dataset &questions() const;

    bank::TDM1 &m_dm;
    Kind m_kind;
    ui::QuestionView *m_view = nullptr;
    GroupPager m_pager;
    study::Stopwatch m_clock;
    study::Stopwatch m_questionClock; // from the current question shown to its answer
    bank::AnswerHistory::Source m_source;
    bool m_shown = false;
    bool m_closed = false;
};

} // namespace practice
