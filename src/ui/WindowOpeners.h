#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace bank {
class Dataset;
}

namespace ui {

// The two layouts of the settings window: the music with the answer times, or the answer times alone.
enum class SettingsLayout
{
    Music,
    AnswerTimes
};

// A window of one subsystem opens a window of another through these hooks, which the application fills at
// start-up; no subsystem includes another subsystem's window headers. An empty hook means the window is not part
// of this build: the button that would open it is greyed (ui::enableForHook).
struct WindowOpeners
{
    // The settings window owned by `owner`, in the given layout.
    std::function<void(QWidget *owner, SettingsLayout layout)> settings;
    // The knowledge points of one question; returns false when the question has none to show.
    std::function<bool(QWidget *owner, const QString &questionId)> questionPoints;
    // The question editor on one question; returns true when the question was saved.
    std::function<bool(QWidget *owner, const QString &questionId)> questionEditor;
    // A practice run over the questions of one knowledge point (its id), with the point's name as the hint. Once
    // the set is loaded the run is handed to `around`, which runs it (the browser steps aside meanwhile). Returns
    // false when the point has no question.
    using Around = std::function<void(const std::function<void()> &run)>;
    std::function<bool(QWidget *owner, const QString &pointId, const QString &pointName, const Around &around)>
        pointPractice;
    // The smart review of an outline entry's questions (practice::RunSmartReview) with `title` as its hint; the
    // run is handed to `around` as for a point. Returns false when there was nothing to review.
    std::function<bool(QWidget *owner, const QString &outlineId, const QString &title, const Around &around)>
        smartReview;
    // Question entry under a chapter; returns the number of questions saved.
    std::function<int(QWidget *owner, const QString &chapterCode, const QString &chapterName)> questionEntry;
    // The explanation window on a field of the caller's dataset (the exam's paper: jx of Cn1Query_exam).
    std::function<void(QWidget *owner, bank::Dataset *dataset, const QString &field)> explanation;
    // The notes window on a field of the caller's dataset, saved when it closes; returns whether the note holds
    // anything.
    std::function<bool(QWidget *owner, bank::Dataset *dataset, const QString &field)> note;
    // The export of a paper (its table and title) to a document; the headings come from the type table of
    // `subject`, the subject the paper belongs to, not whichever subject was selected since.
    std::function<void(QWidget *owner, const QString &paperTable, const QString &paperTitle, int subject)> exportPaper;
};

WindowOpeners &openers();

// Greys `button` when its hook is empty: the window it opens is not part of this build. A button whose state also
// follows the question on show keeps the hook in its rule.
template <typename Hook> void greyWithoutHook(QWidget *button, const Hook &hook)
{
    if (!hook)
        button->setEnabled(false);
}

} // namespace ui
