#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

namespace ui {

// The status box that long database operations show while they work. Users follow one protocol: show it, set
// the text, let it paint, work, hide it; ProgressScope does exactly that.
class TFrmProgress : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrmProgress)

public:
    explicit TFrmProgress(QWidget *parent = nullptr);

    // Shows the window with a status text over owner (the active window when null) and lets it paint.
    void showStatus(const QString &text, QWidget *owner = nullptr);

    QLabel *Label1;
};

TFrmProgress *FrmProgress();
void setFrmProgress(TFrmProgress *progress);

class ProgressScope
{
public:
    explicit ProgressScope(const QString &text, QWidget *owner = nullptr);
    ~ProgressScope();
    ProgressScope(const ProgressScope &) = delete;
    ProgressScope &operator=(const ProgressScope &) = delete;

    void setText(const QString &text);

private:
    QPointer<QWidget> m_owner;
};

} // namespace ui
