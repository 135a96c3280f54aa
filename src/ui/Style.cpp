/*
 * Gives every window one shared look: a single style sheet whose rules select widgets by dynamic
 * property or object name, and helpers that create a widget under its parent and tag it with the
 * property or name those rules look for. The Qt parent owns each widget, so callers never delete
 * what these helpers return. The title strip is a private widget subclass that turns presses and
 * moves into window moves, for windows without a system frame.
 */
#include "ui/Style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLCDNumber>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ui {

// Each rule applies only to widgets that carry the matching property (examdeskWindow, board,
// boardHeading, textButton, flatButton, richEdit) or object name (windowFrame, titleStrip,
// titleCaption, titleClose). Qt does not re-evaluate property selectors on its own when a property
// changes after the widget is polished.
QString windowStyleSheet()
{
    return QStringLiteral(
        "QWidget[examdeskWindow=\"true\"] { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f3f7fc,"
        " stop:1 #d9e5f2); }"
        "QFrame#windowFrame { border: 1px solid #4a6a8c; background: transparent; }"
        "QWidget#titleStrip { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3d6ea5, stop:1 #24507f); }"
        "QLabel#titleCaption { color: white; font-weight: bold; background: transparent; }"
        "QPushButton#titleClose { color: white; background: transparent; border: none; font-size: 16px; }"
        "QPushButton#titleClose:hover { background: #c4402f; }"
        "QFrame[board=\"true\"] { background: rgba(255,255,255,200); border: 1px solid #9db4cf; border-radius: 6px; }"
        "QLabel[boardHeading=\"true\"] { color: #1d4f86; font-weight: bold; background: transparent; border: none; }"
        "QFrame[board=\"true\"] QLabel { background: transparent; border: none; }"
        "QPushButton[textButton=\"true\"] { border: 1px solid #7f9dbf; border-radius: 5px; padding: 3px 10px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #d3e1f0); color: black; }"
        "QPushButton[textButton=\"true\"]:hover { color: #0040c0; border-color: #2b6ebe; }"
        "QPushButton[textButton=\"true\"]:pressed { background: #b9cde4; }"
        "QPushButton[textButton=\"true\"]:disabled { color: rgb(128,128,128); border-color: #b4c3d4;"
        " background: #e6edf5; }"
        "QPushButton[flatButton=\"true\"] { border: none; background: transparent; color: #1d4f86; padding: 1px 4px; }"
        "QPushButton[flatButton=\"true\"]:hover { color: #0040c0; text-decoration: underline; }"
        "QPushButton[flatButton=\"true\"]:disabled { color: rgb(128,128,128); }"
        "QTextBrowser, QPlainTextEdit, QTextEdit { background: white; border: 1px solid #9db4cf; }"
        "QTextEdit[richEdit=\"true\"]:focus { border-color: #2b6ebe; }"
        "QTableView { background: white; alternate-background-color: #f1f6fc; selection-background-color: #2b6ebe;"
        " selection-color: white; gridline-color: #d3dfec; border: 1px solid #9db4cf; }"
        "QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f6f9fd, stop:1 #d6e2ef);"
        " border: none; border-right: 1px solid #b4c6da; border-bottom: 1px solid #9db4cf; padding: 3px 1px;"
        " color: #1d4f86; font-weight: bold; }"
        "QListWidget { background: white; border: 1px solid #9db4cf; }"
        "QListWidget::item { padding: 4px 2px; border-bottom: 1px solid #eef2f7; }"
        "QListWidget::item:selected { background: #2b6ebe; color: white; }"
        "QLineEdit { border: 1px solid #9db4cf; border-radius: 3px; padding: 2px 4px; background: white; }");
}

QPushButton *textButton(QWidget *parent, const QString &objectName, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    // Set before the button is first shown and polished, so the sheet's textButton rules,
    // including the grey disabled state, apply from the start.
    button->setProperty("textButton", true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus); // the window keeps the keys for the answer pad
    return button;
}

QPushButton *flatButton(QWidget *parent, const QString &objectName, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setProperty("flatButton", true);
    button->setCursor(Qt::PointingHandCursor);
    // As with text buttons, clicking one never takes keyboard focus away from the window.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QFrame *board(QWidget *parent, const QString &objectName, const QString &headingName, const QString &heading)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(objectName);
    frame->setProperty("board", true);
    // The heading is the layout's first item, so widgets a caller adds through frame->layout()
    // always appear below it.
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(4);
    auto *title = new QLabel(heading, frame);
    title->setObjectName(headingName);
    title->setProperty("boardHeading", true);
    layout->addWidget(title);
    return frame;
}

QLCDNumber *numberPanel(QWidget *parent, const QString &objectName, int digits)
{
    auto *panel = new QLCDNumber(digits, parent);
    panel->setObjectName(objectName);
    panel->setSegmentStyle(QLCDNumber::Flat);
    panel->setFixedHeight(34);
    // This widget's own sheet styles the panel; the window sheet has no QLCDNumber rule.
    panel->setStyleSheet(QStringLiteral("QLCDNumber { background: #10283f; color: #7fe0ff; border: 2px solid #6d8fb5;"
                                        " border-radius: 4px; }"));
    return panel;
}

void setUpGrid(QTableView *grid, bool compact)
{
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->hide();
    // The vertical header is hidden, yet its default section size still sets each row's height: 22
    // pixels in the compact layout, 24 otherwise.
    grid->verticalHeader()->setDefaultSectionSize(compact ? 22 : 24);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Keeps the column titles from being highlighted when a row is selected.
    grid->horizontalHeader()->setHighlightSections(false);
}

QLabel *label(QWidget *parent, const QString &objectName, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(objectName);
    return l;
}

namespace {

// Moves the frameless window it belongs to while the candidate drags it.
class DragStrip : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Stores the cursor's offset from the window's frame corner. With the cursor at (500, 300) and
    // the frame at (420, 280) the offset is (80, 20), and a later move to (600, 350) places the
    // window at (520, 330). The offset is taken for any button, but only a left press starts
    // dragging.
    void mousePressEvent(QMouseEvent *event) override
    {
        m_grab = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
        m_dragging = event->button() == Qt::LeftButton;
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        // Moves during a right or middle press are ignored.
        if (m_dragging)
            window()->move(event->globalPosition().toPoint() - m_grab);
    }
    // Any release ends the drag, whichever button was let go.
    void mouseReleaseEvent(QMouseEvent *) override { m_dragging = false; }

private:
    QPoint m_grab;
    bool m_dragging = false;
};

} // namespace

QWidget *titleStrip(QWidget *window, const QString &caption, bool closeBox)
{
    auto *strip = new DragStrip(window);
    strip->setObjectName(QStringLiteral("titleStrip"));
    // A plain QWidget subclass paints its style-sheet background only with this attribute; without
    // it the #titleStrip gradient would not appear.
    strip->setAttribute(Qt::WA_StyledBackground);
    strip->setFixedHeight(24);
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(8, 0, 2, 0);
    auto *text = new QLabel(caption, strip);
    text->setObjectName(QStringLiteral("titleCaption"));
    // Stretch 1 gives the caption the spare width, which pushes the close button to the strip's
    // right end.
    layout->addWidget(text, 1);
    if (closeBox) {
        auto *close = new QPushButton(QStringLiteral("×"), strip);
        close->setObjectName(QStringLiteral("titleClose"));
        close->setFixedSize(22, 20);
        close->setCursor(Qt::PointingHandCursor);
        close->setFocusPolicy(Qt::NoFocus);
        close->setToolTip(QStringLiteral("关闭"));
        // Closing goes through QWidget::close, so the window's close handling runs as it does for
        // any other close request.
        QObject::connect(close, &QPushButton::clicked, window, &QWidget::close);
        layout->addWidget(close);
    }
    return strip;
}

} // namespace ui
