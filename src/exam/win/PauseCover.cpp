/*
 * Draws an opaque cover with a pause sign and a scrolling line over the widget it is given while
 * the exam is paused. It is a child of that widget and follows its resize events; Push resets and
 * starts a 40 ms timer that advances the text, and Pop stops the timer and hides the cover.
 */
#include "exam/win/PauseCover.h"

#include <QEvent>
#include <QPainter>

namespace exam {

PauseCover::PauseCover(QWidget *covered) : QFrame(covered), m_covered(covered)
{
    setObjectName(QStringLiteral("suiPanel1"));
    // paintEvent fills every pixel with the gradient, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    covered->installEventFilter(this);
    m_scroll.setInterval(40);
    connect(&m_scroll, &QTimer::timeout, this, [this] {
        // Two pixels every 40 ms moves the text 50 pixels a second.
        m_offset += 2;
        update();
    });
    hide();
}

QString PauseCover::runningText()
{
    return QStringLiteral("考试已暂停，计时停止。稍事休息，准备好后请点击“继续考试”接着答题。");
}

void PauseCover::suiPanel1Push()
{
    setGeometry(m_covered->rect());
    // Resetting the offset starts each pause with the text just beyond the right edge.
    m_offset = 0;
    show();
    raise();
    m_scroll.start();
}

void PauseCover::suiPanel1Pop()
{
    m_scroll.stop();
    hide();
}

bool PauseCover::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_covered && event->type() == QEvent::Resize)
        setGeometry(m_covered->rect());
    return QFrame::eventFilter(watched, event);
}

void PauseCover::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 0, height());
    back.setColorAt(0, QColor(0x24, 0x50, 0x7f));
    back.setColorAt(1, QColor(0x10, 0x28, 0x3f));
    p.fillRect(rect(), back);

    // A large pause sign above the centre.
    const int bar = std::max(10, height() / 14);
    const int barHeight = bar * 4;
    const QPoint centre(width() / 2, height() / 2 - barHeight / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(centre, barHeight, barHeight);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawRoundedRect(QRect(centre.x() - bar * 3 / 2, centre.y() - barHeight / 2, bar, barHeight), 3, 3);
    p.drawRoundedRect(QRect(centre.x() + bar / 2, centre.y() - barHeight / 2, bar, barHeight), 3, 3);

    QFont big = font();
    big.setPixelSize(26);
    big.setBold(true);
    p.setFont(big);
    p.setPen(QColor(0xff, 0xe0, 0x8a));
    const QRect headline(0, centre.y() + barHeight + 8, width(), 36);
    p.drawText(headline, Qt::AlignCenter, QStringLiteral("考 试 暂 停"));

    // The running line: it enters on the right and leaves on the left, again and again.
    QFont line = font();
    line.setPixelSize(16);
    p.setFont(line);
    p.setPen(QColor(0xdc, 0xea, 0xf8));
    const int textWidth = p.fontMetrics().horizontalAdvance(runningText());
    const int span = width() + textWidth;
    // Example: width 500 and a text 700 wide give span 1200; offset 0 puts x at 500, the text has
    // left the cover once x reaches -700, and offset 1200 wraps back to 500. A zero span skips the
    // modulo.
    const int x = width() - (span > 0 ? m_offset % span : 0);
    p.drawText(QRect(x, headline.bottom() + 16, textWidth + 4, 26), Qt::AlignLeft | Qt::AlignVCenter, runningText());
}

} // namespace exam
