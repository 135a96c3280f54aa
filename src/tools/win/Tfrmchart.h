#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QButtonGroup;
class QChartView;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace bank {
class TDM1;
}

namespace tools {

class ScoreChart;

// "成绩统计图": three charts over the chapters marked for it (answers and wrong answers, the questions' share,
// progress), one shown at a time, with their style, printing and saving as a bitmap. It only reads.
class Tfrmchart : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Tfrmchart)

public:
    explicit Tfrmchart(bank::TDM1 &dm, QWidget *parent = nullptr);
    ~Tfrmchart() override;

    QStackedWidget *Notebook1;
    QChartView *DBChart1; // page 0: frequency
    QChartView *DBChart2; // page 1: distribution
    QChartView *DBChart3; // page 2: progress
    QLabel *totalCaption; // "习题总数:"
    QLabel *totalValue;
    QGroupBox *RadioGroup1;
    QGroupBox *RadioGroup2;
    QGroupBox *GroupBox1;
    QCheckBox *CheckBox1;
    QCheckBox *CheckBox2;
    QCheckBox *CheckBox3;
    QPushButton *epFocusButton1;
    QPushButton *epFocusButton3;
    QPushButton *epFocusButton2;
    QPushButton *epEfTrBtn1;

    QRadioButton *chartChoice(int index) const;  // 习题分布, 频度统计, 进度统计
    QRadioButton *legendChoice(int index) const; // 上方, 下方, 左侧, 右侧
    QChartView *shownView() const;
    ScoreChart *shownChart() const;

    // Where printing goes: the system's printer, or none when no printer is installed. Tests put a PDF file in.
    using PrinterSource = std::function<std::unique_ptr<QPrinter>()>;
    static void setPrinterSource(PrinterSource source); // an empty source returns to the system's printers

public slots:
    void done(int result) override;

private:
    void FormShow();
    void layOut();
    void RadioGroup1Click();
    void RadioGroup2Click();
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void epFocusButton1Click();
    void epFocusButton3Click();
    void epEfTrBtn1Click();
    void FormCloseQuery();
    void placeTotal();

    bank::TDM1 &m_dm;
    QLabel *m_back;
    QButtonGroup *m_chartKinds;
    QButtonGroup *m_legendSides;
    bool m_compact = false;
    bool m_closed = false;
};

} // namespace tools
