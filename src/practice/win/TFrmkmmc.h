#pragma once

#include "practice/PracticeSelection.h"

#include "ui/ProgramWindow.h"

class QLabel;
class QLCDNumber;
class QPushButton;
class QTableView;

namespace bank {
class TDM1;
}
namespace ui {
class DatasetModel;
}

namespace practice {

// The chapter browser: the subject and chapter tree with the candidate's counters, the totals on the side board,
// and the start of a practice run in one of three modes, of question entry and of the settings.
class TFrmkmmc : public ui::ProgramWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrmkmmc)

public:
    // Opens on the row of `subject` (1..5; 0: the first row).
    explicit TFrmkmmc(bank::TDM1 &dm, int subject = 0, QWidget *parent = nullptr);
    ~TFrmkmmc() override;

    // Runs on every show: the filter, the totals, and the chapter last chosen selected again.
    void FormShow();
    // The practice launch of the three mode buttons and of a double-click on the grid.
    void epEfButton1Click(PracticeMode mode);
    void DBGrid1DblClick();
    void epEfButton5Click(); // settings
    // The smart review of the chosen chapter, or of a whole subject.
    void smartReviewClick();
    void epEfButton6Click(); // question entry

    QString LastChapterCode;

    QTableView *DBGrid1;
    QLCDNumber *epNum_all;
    QLCDNumber *epNum_ok;
    QLCDNumber *epNum_Err;
    QLabel *Lb_fs;
    QPushButton *SpeedButton1;
    QPushButton *SpeedButton2;
    QPushButton *SpeedButton3;
    QPushButton *SpeedButton4;
    QPushButton *SpeedButton5;
    QPushButton *SpeedButton6;
    QPushButton *SpeedButton7; // 智能复习

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void launch(PracticeMode mode, bool fromGrid);
    // The code of the chapter or subject chosen in the grid, the table moved onto it; empty when there is none.
    QString chosenCode();
    void followGrid();

    bank::TDM1 &m_dm;
    ui::DatasetModel *m_model;
};

} // namespace practice
