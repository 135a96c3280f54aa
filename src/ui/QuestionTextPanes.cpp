/*
 * Shows the question text in two DbRichView panes inside a vertical splitter and fills them from
 * the bank's datasets. ShowQuestionText decides for each question whether the lower pane is used.
 * For a case question it binds the stem to Re1 and the question to Re2; otherwise it shuts the
 * lower pane and binds only Re1. m_lowerDragged records whether the current split came from a drag
 * or from setLowerHeight, and that decides whether the next case question refits the split.
 */
#include "ui/QuestionTextPanes.h"

#include "bank/domain/QuestionState.h"
#include "bank/domain/TDM1.h"
#include "ui/AnswerPanel.h"
#include "ui/DbRichView.h"

#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
constexpr int LowerDefault = 150;
constexpr int HandleWidth = 6;

// The height a view needs to show its whole text.
int contentHeight(const DbRichView *view)
{
    // The height is the document height rounded up, plus both frame borders, plus 4 pixels of
    // slack. For example, a 120.3-pixel text in a 1-pixel frame needs 121 + 2 + 4 = 127.
    return int(std::ceil(view->document()->size().height())) + 2 * view->frameWidth() + 4;
}
} // namespace

QuestionTextPanes::QuestionTextPanes(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FlatSplitter1 = new QSplitter(Qt::Vertical, this);
    FlatSplitter1->setObjectName(QStringLiteral("FlatSplitter1"));
    FlatSplitter1->setStyleSheet(QStringLiteral("QSplitter::handle { background: #9db4cf; }"));
    Re1 = new DbRichView(FlatSplitter1);
    Re1->setObjectName(QStringLiteral("Re1"));
    Re2 = new DbRichView(FlatSplitter1);
    Re2->setObjectName(QStringLiteral("Re2"));
    FlatSplitter1->addWidget(Re1);
    FlatSplitter1->addWidget(Re2);
    // The upper pane cannot be collapsed by dragging; the lower one can.
    FlatSplitter1->setCollapsible(0, false);
    // Any drag of the handle marks the split as the candidate's, and the next case question then
    // keeps it.
    connect(FlatSplitter1, &QSplitter::splitterMoved, this, [this] { m_lowerDragged = true; });
    layout->addWidget(FlatSplitter1);
    collapseLower();
    // The answer panel is created after the splitter, so among the siblings it stacks above it.
    Panel2 = new AnswerPanel(this);
}

int QuestionTextPanes::lowerHeight() const
{
    // A zero handle width is how collapseLower marks the lower pane as shut, so the stored size is
    // not read in that case.
    if (FlatSplitter1->handleWidth() <= 0)
        return 0;
    return FlatSplitter1->sizes().value(1);
}

void QuestionTextPanes::setLowerHeight(int height)
{
    FlatSplitter1->setHandleWidth(HandleWidth);
    // The total is never below height + 40, so the upper pane keeps at least 40 pixels. For
    // example, asking for 300 in a 200-pixel splitter gives max(194, 340) = 340 and sizes {40,
    // 300}.
    const int total = std::max(FlatSplitter1->height() - HandleWidth, height + 40);
    FlatSplitter1->setSizes({total - height, height});
    m_lowerDragged = true;
}

void QuestionTextPanes::fitLowerToContent()
{
    // The question below gets at least the default height, and as much more as its text needs while the case
    // above keeps its own text in view (or half the area when the case is longer).
    FlatSplitter1->setHandleWidth(HandleWidth);
    const int total = FlatSplitter1->height() - HandleWidth;
    int lower = LowerDefault;
    // Example with total 500: an upper text of 180 keeps min(180, 250) = 180, and a lower text of
    // 400 gets clamp(400, 150, 320) = 320. With a total of 300 or less, the lower pane simply
    // takes 150.
    if (total > 2 * LowerDefault) {
        const int upperKeeps = std::min(contentHeight(Re1), total / 2);
        lower = std::clamp(contentHeight(Re2), LowerDefault, total - upperKeeps);
    }
    // The upper pane never drops below 40 pixels, even when 150 is more than the area holds.
    FlatSplitter1->setSizes({std::max(total - lower, 40), lower});
}

void QuestionTextPanes::collapseLower()
{
    FlatSplitter1->setHandleWidth(0);
    FlatSplitter1->setSizes({1, 0});
    m_lowerDragged = false;
}

QuestionTextPanes::TextResult QuestionTextPanes::ShowQuestionText(bank::TDM1 &dm, const QString &questionId)
{
    try {
        bank::Dataset &text = dm.cn1query_nr;
        text.close();
        text.setQuery(QStringLiteral("SELECT * FROM tab_exer WHERE a1=?"), {questionId}, QStringLiteral("tab_exer"));
        text.open();
        if (bank::hasSharedStem(questionId)) {
            bank::Dataset &stem = dm.Cn1Query2;
            stem.close();
            stem.setQuery(QStringLiteral("SELECT * FROM tab_title WHERE A1=?"), {bank::stemIdOf(questionId)},
                          QStringLiteral("tab_title"));
            stem.open();
            Re1->bind(&stem, QStringLiteral("A15"));
            Re2->bind(&text, QStringLiteral("A15"));
            // Heights the candidate dragged stay for the next question of the case; otherwise the two views
            // share the area by their texts.
            if (lowerHeight() <= 0 || !m_lowerDragged)
                fitLowerToContent();
        } else {
            collapseLower();
            Re1->bind(&text, QStringLiteral("A15"));
            Re2->bind(nullptr, QString());
        }
        // An open that succeeds but returns no row gives NotFound. An exception from any query or
        // binding above gives Failed instead of propagating to the caller.
        return text.isEmpty() ? TextResult::NotFound : TextResult::Shown;
    } catch (const std::exception &) {
        return TextResult::Failed;
    }
}

void QuestionTextPanes::openAnswerPanel(bool fullHeight)
{
    Panel2->move(0, 0);
    // A panel that is not full height is capped at 220 pixels, or at the area's height when that
    // is smaller.
    Panel2->slideOpen(width(), fullHeight ? height() : std::min(height(), 220));
}

void QuestionTextPanes::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // An open panel follows the area's width. Its height shrinks to fit a smaller area but does
    // not grow when the area gets taller.
    if (Panel2->isOpen())
        Panel2->resize(width(), Panel2->height() > height() ? height() : Panel2->height());
}

} // namespace ui
