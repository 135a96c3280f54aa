#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;
class QFrame;

namespace bank {
class Dataset;
}
namespace ui {
class AnswerPad;
class ButtonBoard;
class QuestionTextPanes;
} // namespace ui

namespace exam {

class PauseCover;

// The exam window's controls, laid out for the screen mode: the paper's title across the top; the question's
// number, type heading and state line above the question area (with the pause cover over it); the answer pad with
// the navigation buttons below it; the notice board on the right with the clock, pause, settings and desktop
// buttons and the strip of a hundred number buttons; the window's buttons along the bottom. The behaviour lives in
// TFrmExam.
class ExamView : public QWidget
{
    Q_OBJECT

public:
    ExamView(bool compact, QWidget *parent = nullptr);

    // The seven pictures of the number buttons; false when a file is missing.
    bool picturesLoaded() const;
    QPixmap ImgUp, ImgDown, ImgAnswered, ImgRight, ImgWrong, ImgDownRight, ImgDownWrong;

    QLabel *epLabel2; // the paper's title
    QLabel *Label5;   // the question number
    QLabel *Label7;   // the type heading
    QLabel *Label1;   // voided / added
    ui::QuestionTextPanes *Panel1;
    PauseCover *suiPanel1;
    ui::AnswerPad *Notebook1;
    QPushButton *epEfTrBtn1;  // 上一题
    QPushButton *epEfTrBtn2;  // 下一题
    QPushButton *epEfTrBtn6;  // 答案 / 返回
    QPushButton *epEfTrBtn4;  // 解析
    QPushButton *epEfTrBtn5;  // 笔记 / 有内容
    QPushButton *epEfTrBtn9;  // 考点
    QPushButton *epEfTrBtn12; // 本题作废 / 取消作废
    QPushButton *epEfTrBtn10; // 生成文档
    QPushButton *epEfTrBtn3;  // 交卷
    QPushButton *epEfTrBtn7;  // 关闭
    // The notice board.
    QFrame *GroupBox1;
    QStackedWidget *Notebook_Time; // page 0 "答卷时", page 1 "查卷时"
    QLabel *epLb_time1;            // the running clock
    QLabel *epLb_time2;            // the time used
    QLabel *Lb_zfs;                // the score
    QPushButton *epEfTrBtn13;      // 暂停考试 / 继续考试
    QPushButton *epEfTrBtn8;       // 设置
    QPushButton *epEfTrBtn11;      // 桌面
    ui::ButtonBoard *fcBG_th;

    static constexpr int StripButtons = 100;

    // The controls of taking the paper, or of reviewing it with the time used and the score.
    void showMode(bool review, const QString &timeUsed, double score);
    // The number buttons of a paper of `count` questions (its rows in paper order): plain while taking, judged in the
    // review. Button 1 is pressed, which shows question 1.
    void setUpStrip(const bank::Dataset &rows, int count, bool review);
    // Lays the cover over the question and stops everything but the clock's own buttons; taking the pause back
    // brings every control back as it was.
    void setPaused(bool paused);

private:
    QWidget *buildNoticeBoard(bool compact);

    bool m_prevEnabled = false;
    bool m_nextEnabled = false;
};

} // namespace exam
