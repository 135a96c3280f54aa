#pragma once

#include "practice/win/TFrmLxxt.h"

namespace practice {

// Practice by knowledge point: the practice window over every question that names one point, with the point's
// name on the hint board. It differs from chapter practice only in its settings: no explanation or editing
// button, "本题作废", the "不定项" page, "题还没做呢！", no edited-question line.
class TFrmRuleLxxt : public TFrmLxxt
{
    Q_OBJECT

public:
    explicit TFrmRuleLxxt(bank::TDM1 &dm, QWidget *parent = nullptr) : TFrmLxxt(dm, parent, Kind::Point) {}
};

} // namespace practice
