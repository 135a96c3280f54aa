#pragma once

#include <QFrame>

class QSplitter;

namespace bank {
class TDM1;
}

namespace ui {

class AnswerPanel;
class DbRichView;

// The question area (Panel1): the upper text view Re1, the splitter FlatSplitter1 and the lower view Re2. A
// question of a case shows the case's shared stem above and itself below; any other question fills Re1 alone.
// The answer-check panel lies over the area.
class QuestionTextPanes : public QFrame
{
    Q_OBJECT

public:
    explicit QuestionTextPanes(QWidget *parent = nullptr);

    enum class TextResult
    {
        Shown,
        NotFound, // the bank has no text row for the question
        Failed    // the text or the stem could not be read
    };
    // Opens the question's text (cn1query_nr) and, for an id with "-", its stem (Cn1Query2: the first 16
    // characters of the id), and binds the views. The lower view opens at 150 pixels or more, as its text needs
    // while the case above stays in view; heights the candidate dragged stay for the next question of a case.
    TextResult ShowQuestionText(bank::TDM1 &dm, const QString &questionId);

    // The lower view's height, 0 when shut.
    int lowerHeight() const;
    void setLowerHeight(int height); // as if the candidate dragged the splitter
    void collapseLower();

    DbRichView *Re1;
    DbRichView *Re2;
    QSplitter *FlatSplitter1;
    AnswerPanel *Panel2;

    // Slides the answer panel open over the text area (fullHeight: the panel takes the area's height).
    void openAnswerPanel(bool fullHeight);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitLowerToContent();

    bool m_lowerDragged = false;
};

} // namespace ui
