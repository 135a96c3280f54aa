#pragma once

#include "ui/ProgramWindow.h"

namespace bank {
class Dataset;
}
namespace ui {
class DbRichView;
}

namespace practice {

// The explanation of the question on show, read-only, bound to the caller's dataset field.
class TFrmJx : public ui::ProgramWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrmJx)

public:
    explicit TFrmJx(QWidget *parent = nullptr);

    // Any failure leaves the view empty: an explanation that cannot be read is no reason to stop the run.
    void BindExplanation(bank::Dataset *dataset, const QString &field);

    ui::DbRichView *Re;
};

} // namespace practice
