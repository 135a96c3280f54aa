#pragma once

#include <QPixmap>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace ui {

class AnswerPad;
class ButtonBoard;
class QuestionTextPanes;
class TimeGauge;

// The question view of the practice windows, built once: the question area with its position and state lines,
// the answer pad, the time gauge and clock, the hint board, the type board, the question board with its group
// line, and the navigation buttons. Windows differ only in the options below and in the buttons they add to
// the button row; the behaviour lives in the windows' logic, not here.
class QuestionView : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        // Names of the group-line values: chapter practice Lb_zs/Lb_ts/Lb_zb, point practice Label3/Label5/Label8.
        QString groupsName = QStringLiteral("Lb_zs");
        QString questionsName = QStringLiteral("Lb_ts");
        QString groupName = QStringLiteral("Lb_zb");
        QString comprehensiveLabel = QStringLiteral("综合分析");
        bool withEditedLine = true; // Label24
        bool compact = false;       // the 800 x 600 screen mode
    };

    explicit QuestionView(const Options &options, QWidget *parent = nullptr);

    // The six pictures of the number buttons and the two of the type buttons; false when a file is missing.
    bool picturesLoaded() const;
    QPixmap ImgUp, ImgDown, ImgRight, ImgWrong, ImgDownRight, ImgDownWrong;
    QPixmap TypeUp, TypeDown;

    // The row of buttons along the bottom; windows add theirs.
    QHBoxLayout *buttonRow() const { return m_buttonRow; }

    // Hint board, position and state lines.
    QLabel *epLabel2;
    QLabel *Label12; // position in the group
    QLabel *Label15; // how many times the question has appeared
    QLabel *Label21;
    QLabel *Label24;
    // Question area, pad, gauge and clock.
    QuestionTextPanes *Panel1;
    AnswerPad *Notebook1;
    TimeGauge *epIndiGauge1;
    QLabel *epLabel1;
    // Type board, question board and group line.
    ButtonBoard *fcBG_tx;
    ButtonBoard *fcBG_th;
    QLabel *groupsLabel;    // Lb_zs / Label3
    QLabel *questionsLabel; // Lb_ts / Label5
    QLabel *groupLabel;     // Lb_zb / Label8
    QPushButton *FlatSpeedButton1;
    QPushButton *FlatSpeedButton2;
    // Navigation and answer buttons.
    QPushButton *epEfTrBtn1; // 上一题
    QPushButton *epEfTrBtn2; // 下一题
    QPushButton *epEfTrBtn3; // 完成
    QPushButton *epEfTrBtn6; // 答案

private:
    QWidget *buildRightColumn(const Options &options);
    QHBoxLayout *m_buttonRow;
};

} // namespace ui
