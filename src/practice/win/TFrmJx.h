#pragma once

#include "ui/ProgramWindow.h"

class QLabel;

namespace bank {
class Database;
class Dataset;
} // namespace bank
namespace ui {
class DbRichView;
}

namespace practice {

// The explanation of the question on show, read-only, bound to the caller's dataset field, and under it the
// candidate's own record of the question: the options chosen when wrong and the last attempts with their times.
class TFrmJx : public ui::ProgramWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrmJx)

public:
    explicit TFrmJx(QWidget *parent = nullptr);

    // Any failure leaves the view empty: an explanation that cannot be read is no reason to stop the run.
    void BindExplanation(bank::Dataset *dataset, const QString &field);
    // The record of the question on the dataset's current row (its a1 and a13); a record that cannot be read
    // leaves the panel saying so.
    void ShowAnswerRecord(bank::Database &db, const bank::Dataset &question);

    ui::DbRichView *Re;
    QLabel *m_record;
};

} // namespace practice
