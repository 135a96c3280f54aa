#pragma once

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

namespace exam {

// The history of kept papers ("查阅试卷"): newest first, with the number of exams, of passes and the average
// score, the keep threshold's note, and a paper's review or deletion.
class TFrmCheck : public ui::ProgramWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrmCheck)

public:
    explicit TFrmCheck(bank::TDM1 &dm, QWidget *parent = nullptr);
    ~TFrmCheck() override;

    // Runs every time the window shows: the note, the list and the three counters.
    void FormShow();
    void epEfTrBtn1Click();   // review the selected paper (also a double-click on the grid)
    void SpeedButton1Click(); // settings
    void SpeedButton4Click(); // delete the selected paper

    QTableView *DBGrid1;
    QLCDNumber *epNumPanel1; // 考试次数
    QLCDNumber *epNumPanel2; // 及格次数
    QLCDNumber *epNumPanel3; // 平均成绩
    QLabel *Lbtip;
    QPushButton *SpeedButton1;
    QPushButton *SpeedButton2;
    QPushButton *SpeedButton3;
    QPushButton *SpeedButton4;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCloseQuery();
    bool selectRow();

    bank::TDM1 &m_dm;
    ui::DatasetModel *m_model;
    bool m_closed = false;
};

} // namespace exam
