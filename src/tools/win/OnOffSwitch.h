#pragma once

#include <QAbstractButton>

namespace tools {

// An on/off switch: a rounded track with a knob that sits right and green when on. Clicking or pressing space
// toggles it; switchedOn / switchedOff follow every change made by the candidate.
class OnOffSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    explicit OnOffSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {60, 33}; }

signals:
    void switchedOn();
    void switchedOff();

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tools
