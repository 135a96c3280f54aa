/*
 * Builds the program's frameless modal windows. The constructor applies the shared style sheet,
 * picks the size for the screen mode and stacks a title strip above the body layout. m_strip is
 * the strip in use, and addCloseBox and setCaption both work on it. stepAsideWhile and setVisible
 * together let a window hide for a child run without leaving its modal exec.
 */
#include "ui/ProgramWindow.h"

#include "bank/domain/ProgramValues.h"
#include "platform/shell/Desktop.h"
#include "ui/Style.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace ui {

bool isCompactScreen()
{
    return bank::pv().Screen == bank::ScreenMode::Compact;
}

ProgramWindow::ProgramWindow(const QString &objectName, const QString &caption, QSize normalSize, QSize compactSize,
                             QWidget *parent, const QString &extraStyle)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_compact(isCompactScreen())
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setProperty("examdeskWindow", true);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(windowStyleSheet() + extraStyle);
    setFixedSize(m_compact ? compactSize : normalSize);
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(1, 1, 1, 1);
    m_outer->setSpacing(0);
    m_strip = titleStrip(this, caption);
    m_outer->addWidget(m_strip);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(10, 6, 10, 10);
    m_body->setSpacing(6);
    m_outer->addLayout(m_body, 1);
}

void ProgramWindow::addCloseBox()
{
    QWidget *strip = titleStrip(this, windowTitle(), true);
    // The new strip takes the old strip's place in the outer layout before the old one is deleted,
    // so m_strip never points at a deleted widget.
    m_outer->replaceWidget(m_strip, strip);
    delete m_strip;
    m_strip = strip;
}

void ProgramWindow::setCaption(const QString &caption)
{
    setWindowTitle(caption);
    // The caption label is found by its object name; if the strip has no such label, only the
    // window title changes.
    if (auto *text = m_strip->findChild<QLabel *>(QStringLiteral("titleCaption")))
        text->setText(caption);
}

void ProgramWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The window is centred on its first show only, so it does not jump back to the centre when it
    // returns from stepping aside.
    if (!m_centred) {
        m_centred = true;
        shell::Desktop::centre(this);
    }
}

void ProgramWindow::setVisible(bool visible)
{
    // Hiding a modal dialog would end its modal run; while stepping aside only the window goes.
    if (m_steppedAside)
        QWidget::setVisible(visible);
    else
        QDialog::setVisible(visible);
}

void ProgramWindow::stepAsideWhile(const std::function<void()> &run)
{
    m_steppedAside = true;
    hide();
    try {
        run();
    } catch (...) {
        show();
        m_steppedAside = false;
        throw;
    }
    // show() runs before the flag clears, so the window comes back through QWidget::setVisible
    // just as it went. The catch branch above keeps the same order before it rethrows.
    show();
    m_steppedAside = false;
}

} // namespace ui
