/*
 * Builds the answer-check panel hidden at width 0 and lets callers fill it with a verdict and both
 * answers, then slide it open or shut. Sliding changes only the width, in strides that grow by 20
 * pixels at each step, until the target is reached. After each resize the panel repaints at once
 * and pauses for the file-wide step delay while events other than user input are still handled.
 * The delay is shared by every panel, so a test that sets it to 0 makes each slide run without
 * pausing. shut() skips the animation entirely.
 */
#include "ui/AnswerPanel.h"

#include "bank/domain/AnswerCode.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>

namespace ui {

namespace {
// Shared by every AnswerPanel; a value of 0 or below makes step() return straight after painting.
int g_stepDelay = 12;
}

AnswerPanel::AnswerPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel2"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "ui--AnswerPanel { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #fffdf2, stop:1 #f4efd6);"
        " border: 1px solid #b8a65a; }"
        "QLabel { background: transparent; border: none; }"
        "QLabel#Lb_answtip { color: #8a2a10; font-size: 18px; font-weight: bold; }"
        "QPlainTextEdit { background: white; border: 1px solid #c8bb80; font-size: 18px; }"
        "QPlainTextEdit#Memo2 { color: green; }"));
    auto *layout = new QGridLayout(this);
    // The panel slides down to nothing, so its layout must not hold it at the width of its contents.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setVerticalSpacing(10);
    Lb_answtip = new QLabel(this);
    Lb_answtip->setObjectName(QStringLiteral("Lb_answtip"));
    layout->addWidget(Lb_answtip, 0, 0, 1, 2);
    auto *yours = new QLabel(QStringLiteral("你的答案："), this);
    yours->setObjectName(QStringLiteral("Label22"));
    layout->addWidget(yours, 1, 0);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFixedHeight(40);
    layout->addWidget(Memo1, 1, 1);
    auto *right = new QLabel(QStringLiteral("正确答案："), this);
    right->setObjectName(QStringLiteral("Label23"));
    layout->addWidget(right, 2, 0);
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    Memo2->setFixedHeight(40);
    layout->addWidget(Memo2, 2, 1);
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(1, 1);
    // Starting at width 0 keeps isOpen() false, so the first slideOpen grows the panel from
    // nothing.
    resize(0, 0);
    hide();
}

void AnswerPanel::setStepDelay(int milliseconds)
{
    g_stepDelay = milliseconds;
}

void AnswerPanel::setAnswers(const QString &given, const QString &correct)
{
    Lb_answtip->setText(bank::isRightAnswer(given, correct) ? QStringLiteral("恭喜你，做对了！")
                                                            : QStringLiteral("很遗憾，做错了，请继续努力！"));
    Memo1->clear();
    Memo2->clear();
    Memo1->setPlainText(given);
    Memo2->setPlainText(correct);
}

void AnswerPanel::step(int w)
{
    resize(w, height());
    // A width of 0 hides the panel, so a slide that ends shut leaves it hidden.
    setVisible(w > 0);
    // The slide loops never return to the event loop, so painting synchronously is what makes each
    // step visible.
    repaint();
    if (g_stepDelay <= 0)
        return;
    QElapsedTimer pause;
    pause.start();
    // User input is left queued, so a click or key cannot re-enter the panel in the middle of a
    // slide.
    while (pause.elapsed() < g_stepDelay)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, g_stepDelay);
}

void AnswerPanel::slideOpen(int fullWidth, int h)
{
    // The height is set first and the width is kept, so the loop below animates only the width.
    resize(width(), h);
    // Brings the panel above its siblings, so it covers the question text while open.
    raise();
    int w = width();
    // Sliding from 0 to 300 gives widths 20, 60, 120, 200 and 300, and std::min clamps the last
    // step to fullWidth. If the panel is already that wide, no step runs.
    for (int stride = 20; w < fullWidth; stride += 20) {
        w = std::min(w + stride, fullWidth);
        step(w);
    }
}

void AnswerPanel::slideShut()
{
    int w = width();
    // Shutting from 300 gives widths 280, 240, 180, 100 and 0. At width 0 the loop does not run,
    // so no repaint or hide happens.
    for (int stride = 20; w >= 1; stride += 20) {
        w = std::max(w - stride, 0);
        step(w);
    }
}

void AnswerPanel::shut()
{
    resize(0, height());
    hide();
}

} // namespace ui
