#pragma once

#include <QFrame>

class QLabel;
class QPlainTextEdit;

namespace ui {

// The answer-check panel (Panel2) that slides over the question text from the left: the verdict, "你的答案："
// with the candidate's answer and "正确答案：" with the correct one in green. Shut, its width is 0.
class AnswerPanel : public QFrame
{
    Q_OBJECT

public:
    explicit AnswerPanel(QWidget *parent = nullptr);

    // Fills the panel for an answer and the correct answer.
    void setAnswers(const QString &given, const QString &correct);
    bool isOpen() const { return width() > 0; }

    // Slides open to `fullWidth` or shut, in steps of 20, 40, 60 ... pixels, painting after each step.
    void slideOpen(int fullWidth, int height);
    void slideShut();
    // Shuts at once, without the animation (moving to another question).
    void shut();

    // The pause between animation steps; tests set 0.
    static void setStepDelay(int milliseconds);

    QLabel *Lb_answtip;
    QPlainTextEdit *Memo1;
    QPlainTextEdit *Memo2;

private:
    void step(int width);
};

} // namespace ui
