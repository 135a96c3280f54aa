#pragma once

#include <QFrame>
#include <QTimer>

namespace exam {

// The cover laid over the question area while the exam is paused (suiPanel1): nothing of the paper shows, and a
// line of text runs across it. It follows the size of the widget it covers.
class PauseCover : public QFrame
{
    Q_OBJECT

public:
    explicit PauseCover(QWidget *covered);

    // Lays the cover over the area and starts the text running; Pop stops it and takes the cover away.
    void suiPanel1Push();
    void suiPanel1Pop();
    bool isRunning() const { return m_scroll.isActive(); }

    static QString runningText();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_covered;
    QTimer m_scroll;
    int m_offset = 0;
};

} // namespace exam
