#pragma once

#include <QWidget>

namespace ui {

// The answer-time gauge: a vertical bar of 100 steps that fills from the bottom, drawn red once past 65 so the
// candidate sees the time running short.
class TimeGauge : public QWidget
{
    Q_OBJECT

public:
    explicit TimeGauge(QWidget *parent = nullptr);

    int progress() const { return m_progress; }
    void setProgress(int steps);
    static constexpr int MaxSteps = 100;
    static constexpr int RedFrom = 66;
    bool isRed() const { return m_progress >= RedFrom; }

    QSize sizeHint() const override { return {22, 160}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_progress = 0;
};

} // namespace ui
