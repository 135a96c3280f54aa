#pragma once

#include <QDialog>

#include <functional>

class QVBoxLayout;

namespace ui {

// True in the compact screen mode ("800"): the windows take their 800 x 600 layouts.
bool isCompactScreen();

// A modal window in the program's look: frameless with its own title strip, the shared style sheet (plus the
// window's own rules), a fixed size for each screen mode, centred on the screen when it first shows. body() is the
// layout under the title strip.
//
// A window that hands over to a child run (the chapter browser to its practice window) steps aside while the
// child runs: it hides without ending its own modal run and comes back when the child is done, also after an
// error.
class ProgramWindow : public QDialog
{
    Q_OBJECT

public:
    ProgramWindow(const QString &objectName, const QString &caption, QSize normalSize, QSize compactSize,
                  QWidget *parent = nullptr, const QString &extraStyle = QString());
    // Adds a close box to the title strip, for the small windows that close like any dialog.
    void addCloseBox();
    // A new caption, on the title strip and the task bar alike.
    void setCaption(const QString &caption);

    QVBoxLayout *body() const { return m_body; }
    bool compact() const { return m_compact; }

    void stepAsideWhile(const std::function<void()> &run);
    bool steppedAside() const { return m_steppedAside; }

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QVBoxLayout *m_outer;
    QWidget *m_strip;
    QVBoxLayout *m_body;
    bool m_compact;
    bool m_steppedAside = false;
    bool m_centred = false;
};

} // namespace ui
