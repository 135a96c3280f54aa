#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;

namespace bank {
class TDM1;
}
namespace ui {
class DatasetModel;
}

namespace tools {

// "日志": one row per day of study, newest first, and the totals over all days; its second page, "答题分析", gives
// per question type and per chapter the answers, the share right, the share over the answer time and the median
// time of an answer. It only reads.
class TFrmRz : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrmRz)

public:
    explicit TFrmRz(bank::TDM1 &dm, QWidget *parent = nullptr);
    ~TFrmRz() override;

    QLabel *Image1; // the compact layout's background
    QLabel *Image2; // the large layout's background
    QTableView *DBGrid1;
    QLabel *epLabel2;
    QLabel *epLabel3;
    QLabel *epLabel4;
    QPushButton *SpeedButton1;
    QPushButton *SpeedButton2;
    QPushButton *SpeedButton3;
    QPushButton *SpeedButton4; // 答题分析 / 每日记录
    QTableWidget *m_analysis;

    // Shows the analysis page (read when first shown) or the days.
    void ShowAnalysis(bool analysis);

public slots:
    void done(int result) override;

private:
    void FormCreate();
    void FormShow();
    void SpeedButton1Click();
    void FormCloseQuery();
    void placeTotals(int left, int width);

    bank::TDM1 &m_dm;
    ui::DatasetModel *m_model = nullptr;
    QList<QLabel *> m_captions;
    QFrame *m_totalsPanel = nullptr;
    QLabel *m_daysLabel = nullptr;
    bool m_compact = false;
    bool m_closed = false;
    bool m_analysisRead = false;
};

} // namespace tools
