#pragma once

#include "ui/ProgramWindow.h"

namespace bank {
class Dataset;
class TDM1;
} // namespace bank
namespace ui {
class DbMemo;
}

namespace practice {

// The candidate's note on the question on show, written straight into the caller's dataset field and saved
// when the window closes, changed or not.
class TFrmBj : public ui::ProgramWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrmBj)

public:
    explicit TFrmBj(bank::TDM1 &dm, QWidget *parent = nullptr);

    // Puts the dataset's current row in edit state and binds the memo to the field.
    void BindNote(bank::Dataset *dataset, const QString &field);

    ui::DbMemo *DBMemo1;

    // Whether the note held anything when the window closed.
    bool hasContent() const { return m_hasContent; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void FormCloseQuery();

    bank::TDM1 &m_dm;
    bool m_saved = false;
    bool m_hasContent = false;
};

} // namespace practice
