#pragma once

#include "bank/domain/AnswerCode.h"

#include <QStackedWidget>

#include <array>

class QButtonGroup;
class QPushButton;
class QLabel;

namespace ui {

class PictureButton;

// The answer pad (Notebook1): one page per answer page of the question types, each with the option keys A..F.
// On the single-choice page (fcBG_one) pressing a key releases the others; on the multiple-choice (fcBG_many)
// and comprehensive (fcBG_pw) pages every key toggles on its own. Only the first a2_1 keys (at most six) show;
// hidden keys are released and never count.
class AnswerPad : public QStackedWidget
{
    Q_OBJECT

public:
    explicit AnswerPad(QWidget *parent = nullptr);

    // Switches to the page of an answer page. None (a type that cannot be answered here) leaves the pad showing
    // the page it showed, but greyed: its keys take nothing and the answer stays empty.
    void setPage(bank::AnswerPage page);
    bank::AnswerPage page() const { return m_page; }
    // The comprehensive page's label: "综合分析" in chapter practice, "不定项" in knowledge-point practice.
    void setComprehensiveLabel(const QString &text);

    // Shows keys 1..min(optionCount, 6) of the current page and presses those whose letter the stored answer
    // holds (the first such on the single-choice page).
    void prepare(int optionCount, const QString &given);
    int optionCount() const { return m_optionCount; }

    std::array<bool, 6> pressed() const;
    // The answer text of the current page, encoded as the bank stores answers.
    QString answerText() const;

    // A..F press (single choice) or toggle (multiple choice) an option; the comprehensive page takes no key.
    // True when the key did something.
    bool pressLetter(QChar letter);

    // The key of a page, for tests and for the windows' key handling ("A".."F").
    PictureButton *option(bank::AnswerPage page, int index) const;

    static QString hintOf(bank::AnswerPage page);

signals:
    // The candidate pressed or released an option.
    void answerChanged();

private:
    struct Page
    {
        QWidget *widget = nullptr;
        QButtonGroup *group = nullptr;
        QLabel *label = nullptr;
        std::array<PictureButton *, 6> keys{};
    };
    Page &pageOf(bank::AnswerPage page);
    const Page &pageOf(bank::AnswerPage page) const;
    Page makePage(const QString &name, const QString &groupName, const QString &label, bool exclusive);

    std::array<Page, 3> m_pages;
    bank::AnswerPage m_page = bank::AnswerPage::Single;
    bank::AnswerPage m_shownPage = bank::AnswerPage::Single;
    int m_optionCount = 6;
};

// The keys of a question window, which act only while the pad shows the single- or multiple-choice page:
// Backspace is "上一题" and Enter "下一题" (when those buttons are enabled), A..F press or toggle an option of an
// enabled pad. Each key acts on the page shown when it was pressed. True when the key was the pad's.
bool handleAnswerKey(AnswerPad &pad, int key, QPushButton *previous, QPushButton *next);

} // namespace ui
