/*
 * A practice run over the question set Cn1Query_tm, as chapter practice or point practice; the two
 * kinds differ in captions, object names and labels, and only chapter practice has the explanation
 * and edit buttons. LoadQuestionSet fills the set and the type board. The first show presses the
 * first type, which filters the set, pages it into groups of number buttons and moves to a
 * question. Every move goes through GoToQuestion, which records the answer of the question left
 * before showing the next one and restarting its answer timer. Closing records the last answer
 * once, closes the study day and closes the data module's datasets.
 */
#include "practice/win/TFrmLxxt.h"

#include "bank/domain/ProgramValues.h"
#include "bank/domain/StudyText.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Dataset.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/Modal.h"
#include "platform/shell/WaitCursor.h"
#include "practice/QuestionSet.h"
#include "practice/win/TFrmBj.h"
#include "practice/win/TFrmJx.h"
#include "study/AnswerRecording.h"
#include "study/QuestionStatus.h"
#include "ui/AnswerPad.h"
#include "ui/AnswerPanel.h"
#include "ui/ButtonBoards.h"
#include "ui/DbRichView.h"
#include "ui/ErrorText.h"
#include "ui/PictureButton.h"
#include "ui/Pictures.h"
#include "ui/QuestionTextPanes.h"
#include "ui/QuestionView.h"
#include "ui/Style.h"
#include "ui/TFrmDlg.h"
#include "ui/TimeGauge.h"
#include "ui/WindowOpeners.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace practice {

namespace {

// One group of the pager fills the board, so record rec sits on button (rec - 1) % NumberButtons.
constexpr int NumberButtons = GroupPager::GroupSize;

// A failure of the bank while recording: the candidate hears it in the program's words, the question stays as
// the bank holds it, and the run goes on.
void reportError(const std::exception &e)
{
    ui::showError(nullptr, e, QStringLiteral("本题的答题记录没有改变。"));
}

// The "考点" button shows the question's knowledge points: there must be some, and the window that lists them.
bool hasPoints(const bank::Dataset &q)
{
    return ui::openers().questionPoints && !q.text(QStringLiteral("k3")).trimmed().isEmpty();
}

} // namespace

// The kind picks the window's name, caption and sizes, and whether answers are recorded as point
// or chapter answers; setAnswerSource can change the latter afterwards.
TFrmLxxt::TFrmLxxt(bank::TDM1 &dm, QWidget *parent, Kind kind)
    : ui::ProgramWindow(kind == Kind::Chapter ? QStringLiteral("FrmLxxt") : QStringLiteral("FrmRuleLxxt"),
                        kind == Kind::Chapter ? QStringLiteral("章节练习") : QStringLiteral("考点练习"),
                        QSize(923, 585), kind == Kind::Chapter ? QSize(780, 490) : QSize(774, 489), parent),
      m_dm(dm), m_kind(kind),
      m_source(kind == Kind::Point ? bank::AnswerHistory::Source::Point : bank::AnswerHistory::Source::Chapter)
{
    const bool compact = this->compact();
    ui::QuestionView::Options options;
    options.compact = compact;
    // Point practice names its labels differently, calls the comprehensive type 不定项 and shows no
    // edited line.
    if (kind == Kind::Point) {
        options.groupsName = QStringLiteral("Label3");
        options.questionsName = QStringLiteral("Label5");
        options.groupName = QStringLiteral("Label8");
        options.comprehensiveLabel = QStringLiteral("不定项");
        options.withEditedLine = false;
    }
    body()->setContentsMargins(0, 0, 0, 0);
    m_view = new ui::QuestionView(options, this);
    body()->addWidget(m_view, 1);
    buildButtons();

    ui::QuestionView &v = *m_view;
    connect(v.fcBG_tx, &ui::ButtonBoard::selected, this, &TFrmLxxt::fcBG_txChange);
    connect(v.fcBG_th, &ui::ButtonBoard::selected, this, [this](int index) { fcBG_thChange(index); });
    connect(v.FlatSpeedButton1, &QPushButton::clicked, this, &TFrmLxxt::FlatSpeedButton1Click);
    connect(v.FlatSpeedButton2, &QPushButton::clicked, this, &TFrmLxxt::FlatSpeedButton2Click);
    connect(v.epEfTrBtn1, &QPushButton::clicked, this, &TFrmLxxt::epEfTrBtn1Click);
    connect(v.epEfTrBtn2, &QPushButton::clicked, this, &TFrmLxxt::epEfTrBtn2Click);
    connect(v.epEfTrBtn3, &QPushButton::clicked, this, &TFrmLxxt::epEfTrBtn3Click);
    connect(v.epEfTrBtn6, &QPushButton::clicked, this, &TFrmLxxt::epEfTrBtn6Click);
    connect(&Timer1, &QTimer::timeout, this, &TFrmLxxt::Timer1Timer);
    // The run clock's label is refreshed once a second.
    KZTimeCounter1.setInterval(1000);
    connect(&KZTimeCounter1, &QTimer::timeout, this, &TFrmLxxt::KZTimeCounter1Timer);
    // The text views may hold the focus after a click; the window still takes the pad's keys through them.
    v.Panel1->Re1->installEventFilter(this);
    v.Panel1->Re2->installEventFilter(this);
}

TFrmLxxt::~TFrmLxxt() = default;

// Buttons are added left to right in this order. Only chapter practice gets 解析 and 修改本题, and the
// two kinds give the desktop and close buttons different object names.
void TFrmLxxt::buildButtons()
{
    QHBoxLayout *row = m_view->buttonRow();
    const bool chapter = m_kind == Kind::Chapter;
    auto add = [this, row](const QString &name, const QString &caption) {
        QPushButton *b = ui::textButton(this, name, caption);
        row->addWidget(b);
        return b;
    };
    if (chapter) {
        epEfTrBtn4 = add(QStringLiteral("epEfTrBtn4"), QStringLiteral("解析"));
        connect(epEfTrBtn4, &QPushButton::clicked, this, &TFrmLxxt::epEfTrBtn4Click);
    }
    epEfTrBtn5 = add(QStringLiteral("epEfTrBtn5"), QStringLiteral("笔记"));
    epEfTrBtn9 = add(QStringLiteral("epEfTrBtn9"), QStringLiteral("考点"));
    epEfTrBtn10 = add(QStringLiteral("epEfTrBtn10"), voidCaption());
    if (chapter) {
        epEfTrBtn11 = add(QStringLiteral("epEfTrBtn11"), QStringLiteral("修改本题"));
        connect(epEfTrBtn11, &QPushButton::clicked, this, &TFrmLxxt::epEfTrBtn11Click);
    }
    epEfTrBtn8 = add(QStringLiteral("epEfTrBtn8"), QStringLiteral("设置"));
    desktopButton =
        add(chapter ? QStringLiteral("epEfTrBtn7") : QStringLiteral("epEfTrBtnwin"), QStringLiteral("桌面"));
    closeButton = add(chapter ? QStringLiteral("epEfTrBtn99") : QStringLiteral("epEfTrBtn7"), QStringLiteral("关闭"));
    connect(epEfTrBtn5, &QPushButton::clicked, this, &TFrmLxxt::epEfTrBtn5Click);
    connect(epEfTrBtn9, &QPushButton::clicked, this, &TFrmLxxt::epEfTrBtn9Click);
    connect(epEfTrBtn10, &QPushButton::clicked, this, &TFrmLxxt::epEfTrBtn10Click);
    connect(epEfTrBtn8, &QPushButton::clicked, this, &TFrmLxxt::epEfTrBtn8Click);
    connect(desktopButton, &QPushButton::clicked, this, &TFrmLxxt::desktopClick);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // Settings and the question editor are greyed when no opener is installed for them.
    ui::greyWithoutHook(epEfTrBtn8, ui::openers().settings);
    if (epEfTrBtn11)
        ui::greyWithoutHook(epEfTrBtn11, ui::openers().questionEditor);
}

QString TFrmLxxt::voidCaption() const
{
    return m_kind == Kind::Chapter ? QStringLiteral("题目作废") : QStringLiteral("本题作废");
}

// Every part of the run reads and moves this one dataset, so its cursor is shared by navigation,
// recording and button painting.
bank::Dataset &TFrmLxxt::questions() const
{
    return m_dm.Cn1Query_tm;
}

bool TFrmLxxt::LoadQuestionSet(const bank::SqlText &selection)
{
    // False when the selection is empty. A set whose pictures are missing also gives false, after
    // EndForMissingPictures runs.
    if (!practice::LoadQuestionSet(m_dm, selection))
        return false;
    ui::QuestionView &v = *m_view;
    if (!v.picturesLoaded()) {
        ui::EndForMissingPictures();
        return false;
    }
    // The board is rebuilt from the freshly loaded, unfiltered set, so each type button's enabled
    // state reflects the whole run.
    v.fcBG_tx->clear();
    for (const TypeChoice &choice : TypeBoardChoices(m_dm, questions())) {
        ui::PictureButton *b = v.fcBG_tx->addButton(choice.name, choice.code, v.TypeUp, v.TypeDown);
        b->setEnabled(choice.enabled);
    }
    return true;
}

void TFrmLxxt::showEvent(QShowEvent *event)
{
    ui::ProgramWindow::showEvent(event);
    // FormShow runs on the first show only; later shows, such as after minimising, leave the run
    // where it stands.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrmLxxt::FormShow()
{
    shell::WaitCursor wait;
    ui::QuestionView &v = *m_view;
    v.epIndiGauge1->setProgress(0);
    v.Panel1->collapseLower();
    v.Panel1->Panel2->shut();
    // A review run keeps the hint its launcher set before showing; every other chapter run
    // replaces that hint with the chapter hint.
    if (m_kind == Kind::Chapter && m_source != bank::AnswerHistory::Source::Review)
        v.epLabel2->setText(bank::pv().ChapterHintText);
    // No question is shown yet, so the type change that follows records nothing.
    CurrentRecNo = 0;
    // Button 0 is 任意, code 0, whose filter is empty.
    if (v.fcBG_tx->count() > 0)
        v.fcBG_tx->press(0);
    m_clock.start();
    // The clock label is filled at once rather than after the first second.
    KZTimeCounter1Timer();
    KZTimeCounter1.start();
    // Loading cleared every e2_1, so no question has an answer yet; these buttons start disabled
    // whatever the first question's preparation set.
    if (epEfTrBtn4)
        epEfTrBtn4->setEnabled(false);
    epEfTrBtn9->setEnabled(false);
}

void TFrmLxxt::fcBG_txChange(int index, int previous)
{
    ui::QuestionView &v = *m_view;
    // Record numbers change meaning once the filter changes, so the shown answer is recorded first
    // and CurrentRecNo is reset. GoToQuestion's own RecordAnswer then sees 0 and writes nothing.
    if (CurrentRecNo > 0) {
        RecordAnswer(CurrentRecNo, RecordMode::rmSilent, m_pager.groupLast(), m_pager.groupFirst());
        CurrentRecNo = 0;
    }
    // The pressed button's tag is its type code.
    ApplyTypeFilter(TypeFilterText(v.fcBG_tx->button(index)->tag()));
    const int n = questions().recordCount();
    if (n > 0) {
        ShowGroup(Group::First);
        return;
    }
    // A type without questions in this run: its button goes grey and the earlier choice stays.
    v.fcBG_tx->button(index)->setEnabled(false);
    // previous is negative when no button was pressed before; the board is then left with none
    // pressed.
    if (previous >= 0)
        v.fcBG_tx->press(previous);
    else
        v.fcBG_tx->releaseAll();
}

void TFrmLxxt::ApplyTypeFilter(const QString &filter)
{
    bank::Dataset &q = questions();
    // The same filter, already on, is left alone. Otherwise filtering goes off while the filter
    // changes and comes back on afterwards.
    if (q.filter() == filter && q.filtered())
        return;
    q.setFiltered(false);
    q.setFilter(filter);
    q.setFiltered(true);
}

// Moves the pager, refreshes the group counters and number buttons, then presses one button, which
// shows its question through fcBG_thChange.
void TFrmLxxt::ShowGroup(Group which, int pressIndex)
{
    ui::QuestionView &v = *m_view;
    switch (which) {
    case Group::First:
        m_pager.first(questions().recordCount());
        break;
    case Group::Previous:
        m_pager.previous();
        break;
    case Group::Next:
        m_pager.next();
        break;
    }
    v.groupsLabel->setText(QString::number(m_pager.groups()));
    v.questionsLabel->setText(QString::number(m_pager.total()));
    v.groupLabel->setText(QString::number(m_pager.group()));
    v.FlatSpeedButton1->setEnabled(m_pager.canPrevious());
    v.FlatSpeedButton2->setEnabled(m_pager.canNext());
    for (int i = 0; i < NumberButtons; ++i) {
        ui::PictureButton *b = v.fcBG_th->button(i);
        // Buttons past the group's end, as in a short last group, are disabled with tag 0, which
        // fcBG_thChange ignores.
        if (i < m_pager.groupCount()) {
            b->setEnabled(true);
            b->setTag(m_pager.groupFirst() + i);
            setNumberButtonState(i, m_pager.groupFirst() + i);
        } else {
            b->setEnabled(false);
            b->setTag(0);
            b->setPictures(v.ImgUp, v.ImgDown);
        }
    }
    // pressIndex is clamped into the group: 12 in a group of 3 presses index 2. An empty set
    // presses 0, whose tag is 0.
    v.fcBG_th->press(std::clamp(pressIndex, 0, std::max(m_pager.groupCount() - 1, 0)));
}

void TFrmLxxt::setNumberButtonState(int index, int rec)
{
    ui::QuestionView &v = *m_view;
    const bank::Dataset &q = questions();
    // rec is a 1-based record number, while valueAt takes a 0-based row: record 1 is row 0.
    const int row = rec - 1;
    const QString given = q.valueAt(row, q.fieldIndex(QStringLiteral("e2_1"))).toString();
    const QString correct = q.valueAt(row, q.fieldIndex(QStringLiteral("a2"))).toString();
    ui::PictureButton *b = v.fcBG_th->button(index);
    // An empty e2_1 means not yet answered in this run. Otherwise the picture shows right or wrong
    // against a2.
    if (given.isEmpty())
        b->setPictures(v.ImgUp, v.ImgDown);
    else if (bank::isRightAnswer(given, correct))
        b->setPictures(v.ImgRight, v.ImgDownRight);
    else
        b->setPictures(v.ImgWrong, v.ImgDownWrong);
}

void TFrmLxxt::fcBG_thChange(int index)
{
    ui::QuestionView &v = *m_view;
    v.Label24->clear();
    // An open answer panel belongs to the question being left, so it is shut and its caption
    // reset.
    if (v.Panel1->Panel2->isOpen()) {
        v.epEfTrBtn6->setText(QStringLiteral("答案"));
        v.Panel1->Panel2->shut();
    }
    const int c = v.fcBG_th->button(index)->tag();
    // Disabled buttons carry tag 0, so they never move the run.
    if (c <= 0)
        return;
    // Record 1 has no previous question, and the set's last record has no next.
    v.epEfTrBtn1->setEnabled(c > 1);
    v.epEfTrBtn2->setEnabled(c < questions().recordCount());
    GoToQuestion(CurrentRecNo, c, m_pager.groupLast(), m_pager.groupFirst());
    showStatusLines();
}

void TFrmLxxt::GoToQuestion(int from, int to, int last, int first)
{
    ui::QuestionView &v = *m_view;
    // The pad's answer belongs to `from`, so it is recorded before the cursor moves; from 0
    // records nothing.
    RecordAnswer(from, RecordMode::rmNavigate, last, first);
    CurrentRecNo = to;
    bank::Dataset &q = questions();
    q.setRecNo(to);
    const qint64 times = q.value(QStringLiteral("e3")).toLongLong();
    // Label15 shows the attempt number: e3 of 2 gives 3, and 0 or less gives 1.
    v.Label15->setText(QString::number(times > 0 ? times + 1 : 1));
    // This is the position within the group: with first 11 and to 13 it shows 3.
    v.Label12->setText(QString::number(to - first + 1));
    showCurrentQuestion();
    // Each question shown starts its own answer time.
    restartAnswerTimer();
}

bank::AnswerPage TFrmLxxt::showCurrentQuestion()
{
    ui::QuestionView &v = *m_view;
    const bank::Dataset &q = questions();
    // The answer page follows the type in a13.
    const bank::AnswerPage page = bank::AnswerPageOfType(q.intValue(QStringLiteral("a13")));
    v.Notebook1->setPage(page);
    // A text that cannot be shown raises an error dialog, but the pad and buttons are still
    // prepared.
    if (v.Panel1->ShowQuestionText(m_dm, q.text(QStringLiteral("a1"))) == ui::QuestionTextPanes::TextResult::Failed)
        ui::ShowDlg(QStringLiteral("错误"), QStringLiteral("无法打开试题！"), 1, 2, QStringLiteral("NO"));
    PrepareAnswerControls(page);
    // The current number button is repainted only when the record lies in the group on show.
    if (m_pager.inGroup(CurrentRecNo))
        setNumberButtonState(m_pager.buttonOf(CurrentRecNo), CurrentRecNo);
    return page;
}

void TFrmLxxt::PrepareAnswerControls(bank::AnswerPage)
{
    ui::QuestionView &v = *m_view;
    const bank::Dataset &q = questions();
    const QString given = q.text(QStringLiteral("e2_1"));
    // The note button reads 有内容 when a14 holds any non-blank text.
    epEfTrBtn5->setText(q.text(QStringLiteral("a14")).trimmed().isEmpty() ? QStringLiteral("笔记")
                                                                          : QStringLiteral("有内容"));
    const bool answered = !given.isEmpty();
    // The explanation, points and answer buttons open only once the question has an answer in this
    // run. The answer button stays closed for types with no answer to show.
    const bool hasExplanation =
        m_dm.cn1query_nr.active() && !m_dm.cn1query_nr.isEmpty() && !m_dm.cn1query_nr.isNull(QStringLiteral("jx"));
    if (epEfTrBtn4)
        epEfTrBtn4->setEnabled(answered && hasExplanation);
    epEfTrBtn9->setEnabled(answered && hasPoints(q));
    v.epEfTrBtn6->setEnabled(answered && !bank::isNoAnswerType(q.intValue(QStringLiteral("a13"))));
    v.Notebook1->prepare(q.intValue(QStringLiteral("a2_1")), given);
}

void TFrmLxxt::RecordAnswer(int rec, RecordMode mode, int last, int first)
{
    if (rec <= 0)
        return;
    ui::QuestionView &v = *m_view;
    bank::Dataset &q = questions();
    // The e2_1 check and the write below apply to the row at rec, so the cursor is put there
    // first.
    q.setRecNo(rec);
    const QString answer = v.Notebook1->answerText();
    // Passing over a question without touching the pad writes nothing.
    const bool unchanged = answer.isEmpty() && q.text(QStringLiteral("e2_1")).isEmpty();
    // An empty pad is still written when e2_1 already holds an answer of this run. The time passed
    // is the seconds since this question was shown.
    try {
        if (!unchanged)
            study::RecordQuestionAnswer(m_dm, q, answer, {m_source, {}, int(m_questionClock.elapsedSeconds()), -1});
    } catch (const std::exception &e) {
        reportError(e);
        // After a failed write, the buttons keep their pictures and state.
        return;
    }
    const bool inGroup = rec >= first && rec <= last;
    // This is rec's board index, used by rmFinish, which records the question on show.
    const int button = (rec - 1) % NumberButtons;
    // With an empty pad, finishing asks for an answer. Leaving a question of the group resets its
    // button, and a silent record shows nothing.
    if (answer.isEmpty()) {
        if (mode == RecordMode::rmFinish)
            ui::ShowDlg(QStringLiteral("提示"),
                        m_kind == Kind::Chapter ? QStringLiteral("请先做出答案！") : QStringLiteral("题还没做呢！"), 1,
                        1, QStringLiteral("NO"));
        else if (mode == RecordMode::rmNavigate && inGroup)
            v.fcBG_th->button(rec - first)->setPictures(v.ImgUp, v.ImgDown);
        return;
    }
    // Finishing opens the same buttons PrepareAnswerControls opens for an answered question and
    // paints its number button right or wrong.
    if (mode == RecordMode::rmFinish) {
        const bool hasExplanation =
            m_dm.cn1query_nr.active() && !m_dm.cn1query_nr.isEmpty() && !m_dm.cn1query_nr.isNull(QStringLiteral("jx"));
        if (epEfTrBtn4)
            epEfTrBtn4->setEnabled(hasExplanation);
        epEfTrBtn9->setEnabled(hasPoints(q));
        setNumberButtonState(button, rec);
        v.epEfTrBtn6->setEnabled(!bank::isNoAnswerType(q.intValue(QStringLiteral("a13"))));
    } else if (mode == RecordMode::rmNavigate && inGroup) {
        setNumberButtonState(rec - first, rec);
    }
}

void TFrmLxxt::showStatusLines()
{
    ui::QuestionView &v = *m_view;
    v.Label21->clear();
    // The caption is reset before the status decides whether it reads 取消作废.
    epEfTrBtn10->setText(voidCaption());
    // Only chapter practice asks for the edited line.
    const study::StatusLines lines = study::StatusOf(questions(), m_kind == Kind::Chapter);
    v.Label21->setText(lines.stateLine);
    if (lines.voided)
        epEfTrBtn10->setText(QStringLiteral("取消作废"));
    v.Label24->setText(lines.editedLine);
}

void TFrmLxxt::FlatSpeedButton1Click()
{
    ShowGroup(Group::Previous);
}

void TFrmLxxt::FlatSpeedButton2Click()
{
    ShowGroup(Group::Next);
}

void TFrmLxxt::epEfTrBtn1Click()
{
    const int target = CurrentRecNo - 1;
    if (target < 1)
        return;
    // Inside the group, pressing the number button moves there through fcBG_thChange. Before the
    // group's first question, the previous group opens on its last button.
    if (m_pager.inGroup(target))
        m_view->fcBG_th->press(m_pager.buttonOf(target));
    else if (m_pager.canPrevious())
        ShowGroup(Group::Previous, NumberButtons - 1); // the previous question: the last of the group before
}

void TFrmLxxt::epEfTrBtn2Click()
{
    const int target = CurrentRecNo + 1;
    if (target > questions().recordCount())
        return;
    // Past the group's end, the next group opens on its first button, which is target.
    if (m_pager.inGroup(target))
        m_view->fcBG_th->press(m_pager.buttonOf(target));
    else if (m_pager.canNext())
        ShowGroup(Group::Next);
}

void TFrmLxxt::epEfTrBtn3Click()
{
    // Finishing needs a current row; with recNo below 1 nothing is recorded.
    if (questions().recNo() >= 1)
        RecordAnswer(questions().recNo(), RecordMode::rmFinish, m_pager.groupLast(), m_pager.groupFirst());
}

void TFrmLxxt::epEfTrBtn6Click()
{
    ui::QuestionView &v = *m_view;
    // The caption 答案 means the panel is shut, so the answers are filled in just before it opens.
    if (v.epEfTrBtn6->text() == QStringLiteral("答案"))
        v.Panel1->Panel2->setAnswers(v.Notebook1->answerText(), questions().text(QStringLiteral("a2")));
    ToggleAnswerPanel();
}

void TFrmLxxt::ToggleAnswerPanel()
{
    ui::QuestionView &v = *m_view;
    // The caption is the panel's only state: 答案 while shut, 返回 while open.
    const bool open = v.epEfTrBtn6->text() != QStringLiteral("答案");
    v.epEfTrBtn6->setText(open ? QStringLiteral("答案") : QStringLiteral("返回"));
    if (open)
        v.Panel1->Panel2->slideShut();
    else
        v.Panel1->openAnswerPanel(m_kind == Kind::Chapter);
}

void TFrmLxxt::epEfTrBtn4Click()
{
    shell::WaitCursor wait;
    TFrmJx window(this);
    window.BindExplanation(&m_dm.cn1query_nr, QStringLiteral("jx"));
    window.ShowAnswerRecord(m_dm.ADOCn1, questions());
    // The cursor is restored before the modal window runs, so it covers only binding and reading.
    wait.restore();
    shell::Dialogs::exec(window);
}

void TFrmLxxt::epEfTrBtn5Click()
{
    if (questions().isEmpty())
        return;
    TFrmBj window(m_dm, this);
    // The note goes into a14 of the current row, and the window saves it as it closes.
    window.BindNote(&questions(), QStringLiteral("A14"));
    shell::Dialogs::exec(window);
    // The caption follows what the note held when its window closed.
    epEfTrBtn5->setText(window.hasContent() ? QStringLiteral("有内容") : QStringLiteral("笔记"));
}

void TFrmLxxt::epEfTrBtn8Click()
{
    if (ui::openers().settings)
        ui::openers().settings(this, ui::SettingsLayout::Music);
}

void TFrmLxxt::epEfTrBtn9Click()
{
    if (questions().isEmpty() || !ui::openers().questionPoints)
        return;
    ui::openers().questionPoints(this, questions().text(QStringLiteral("a1")));
    // The run is shown again if it is not visible when the points window returns.
    if (!isVisible())
        show();
}

void TFrmLxxt::epEfTrBtn10Click()
{
    ui::QuestionView &v = *m_view;
    if (questions().isEmpty())
        return;
    // The caption decides the direction: the void caption voids, and 取消作废 restores.
    const bool voiding = epEfTrBtn10->text() == voidCaption();
    try {
        study::SetQuestionVoided(m_dm, questions(), voiding);
    } catch (const std::exception &e) {
        reportError(e);
        return;
    }
    // On failure, the label and caption stay as they were.
    v.Label21->setText(voiding ? study::voidedText() : study::voidCancelledText());
    epEfTrBtn10->setText(voiding ? QStringLiteral("取消作废") : voidCaption());
}

void TFrmLxxt::epEfTrBtn11Click()
{
    if (questions().isEmpty() || !ui::openers().questionEditor)
        return;
    ui::QuestionView &v = *m_view;
    // The answer timer stands still while the question is being edited and goes on from where the gauge stood;
    // once the time has run out it stays stopped.
    const bool timing = Timer1.isActive();
    Timer1.stop();
    // The pad's page and presses are kept so they can be put back once the edited question is
    // shown.
    const bank::AnswerPage padPage = v.Notebook1->page();
    const QString padAnswer = v.Notebook1->answerText();
    if (ui::openers().questionEditor(this, questions().text(QStringLiteral("a1"))))
        showEditedQuestion(padPage, padAnswer);
    if (timing)
        Timer1.start();
}

void TFrmLxxt::showEditedQuestion(bank::AnswerPage padPage, const QString &padAnswer)
{
    ui::QuestionView &v = *m_view;
    bank::Dataset &q = questions();
    try {
        study::ShowEditedQuestion(m_dm.ADOCn1, q);
    } catch (const std::exception &e) {
        // A failed reload is reported, and the question is still shown from what the set holds.
        ui::showError(this, e);
    }
    const bank::AnswerPage page = showCurrentQuestion();
    // What the candidate had pressed and not yet recorded stays pressed, as far as the pad still offers it.
    if (page == padPage && !padAnswer.isEmpty())
        v.Notebook1->prepare(q.intValue(QStringLiteral("a2_1")), padAnswer);
    // An open answer panel is refilled, as the correct answer may have been edited.
    if (v.Panel1->Panel2->isOpen())
        v.Panel1->Panel2->setAnswers(v.Notebook1->answerText(), q.text(QStringLiteral("a2")));
    showStatusLines();
}

void TFrmLxxt::desktopClick()
{
    // The desktop shows when every window of the program is minimised.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow())
            w->showMinimized();
}

// Set by the launcher before showing: a review run records review answers and is captioned 智能复习,
// and FormShow then keeps the launcher's hint.
void TFrmLxxt::setAnswerSource(bank::AnswerHistory::Source source)
{
    m_source = source;
    if (source == bank::AnswerHistory::Source::Review)
        setCaption(QStringLiteral("智能复习"));
}

void TFrmLxxt::restartAnswerTimer()
{
    ui::QuestionView &v = *m_view;
    // This per-question clock gives RecordAnswer its answer time.
    m_questionClock.start();
    v.epIndiGauge1->setProgress(0);
    // A type without an answer time has no answer timer.
    const int tick = bank::pv().answerTicksOf(questions().intValue(QStringLiteral("a13")));
    if (tick <= 0) {
        Timer1.stop();
        return;
    }
    // tick is the interval of one gauge step, so the whole answer time is tick times
    // TimeGauge::MaxSteps milliseconds.
    Timer1.setInterval(tick);
    Timer1.start();
}

void TFrmLxxt::Timer1Timer()
{
    // The answer time stands still while a window or message is open over the run.
    if (shell::Dialogs::isCovered(this))
        return;
    ui::TimeGauge *gauge = m_view->epIndiGauge1;
    // The gauge takes one step per tick; once it is full, the timer stops, the candidate is told,
    // and the question is marked in csbs.
    if (gauge->progress() < ui::TimeGauge::MaxSteps)
        gauge->setProgress(gauge->progress() + 1);
    if (gauge->progress() < ui::TimeGauge::MaxSteps)
        return;
    Timer1.stop();
    ui::ShowDlg(QStringLiteral("提示"), QStringLiteral("到时间了"), 1, 1, QStringLiteral("NO"));
    try {
        study::MarkTimedOut(m_dm, questions());
    } catch (const std::exception &e) {
        // A failed mark is reported and the run goes on.
        reportError(e);
    }
}

void TFrmLxxt::KZTimeCounter1Timer()
{
    // After m_clock.stop() this keeps showing the stopped time.
    m_view->epLabel1->setText(bank::ClockTimeText(m_clock.elapsedSeconds()));
}

bool TFrmLxxt::handleKey(int key)
{
    ui::QuestionView &v = *m_view;
    // The pad's keys, including moves to the previous and next question through their buttons.
    return ui::handleAnswerKey(*v.Notebook1, key, v.epEfTrBtn1, v.epEfTrBtn2);
}

void TFrmLxxt::keyPressEvent(QKeyEvent *event)
{
    if (handleKey(event->key()))
        return;
    ui::ProgramWindow::keyPressEvent(event);
}

bool TFrmLxxt::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only plain and keypad keys are taken from the text views; keys with other modifiers stay
        // with the views.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier)
            if (handleKey(key->key()))
                return true;
    }
    return ui::ProgramWindow::eventFilter(watched, event);
}

void TFrmLxxt::reject()
{
    // Escape closes the run the way "关闭" does, with the last answer recorded.
    close();
}

void TFrmLxxt::closeEvent(QCloseEvent *event)
{
    // m_closed keeps FormCloseQuery to one run, however many close events come.
    if (!m_closed) {
        m_closed = true;
        FormCloseQuery();
    }
    event->accept();
    // done ends the modal loop as accepted, so the launcher's exec returns.
    QDialog::done(QDialog::Accepted);
}

void TFrmLxxt::FormCloseQuery()
{
    shell::WaitCursor wait;
    // The run clock stops first, so the study day is closed with the run's length up to this
    // moment.
    m_clock.stop();
    KZTimeCounter1.stop();
    Timer1.stop();
    const QString elapsed = bank::ClockTimeText(m_clock.elapsedSeconds());
    // The question on show is recorded silently: an empty pad raises no message here.
    if (questions().active() && questions().recNo() > 0)
        RecordAnswer(questions().recNo(), RecordMode::rmSilent, m_pager.groupLast(), m_pager.groupFirst());
    try {
        m_dm.CloseStudyDay(elapsed);
    } catch (const std::exception &e) {
        reportError(e);
    }
    // Closed after the study day; LoadQuestionSet and TypeBoardChoices open the question and type
    // datasets again when next needed.
    for (bank::Dataset *d : {&m_dm.Cn1Query1, &m_dm.Cn1Query2, &m_dm.Cn1Query_tm, &m_dm.Cn1Table_cj, &m_dm.Cn1Table_tx})
        d->close();
}

} // namespace practice
