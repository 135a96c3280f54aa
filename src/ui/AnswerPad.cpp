/*
 * A stacked widget of three pages, each with six picture keys A..F, for single-choice,
 * multiple-choice and comprehensive answers. The constructor builds the pages through makePage and
 * starts on the single-choice page. setPage chooses the page whose keys count, prepare shows the
 * first keys and presses those of the stored answer, and pressed and answerText read them back.
 * Two page fields are kept: m_page is the page asked for, possibly None, while m_shownPage is the
 * last real page, so None greys the pad but keeps its keys on view. handleAnswerKey maps a
 * window's key presses onto the pad and its previous and next buttons.
 */
#include "ui/AnswerPad.h"

#include "ui/PictureButton.h"
#include "ui/Pictures.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace ui {

namespace {

int pageIndex(bank::AnswerPage page)
{
    // Stack indices follow the order the constructor adds the pages; Single and anything else,
    // None included, map to 0.
    switch (page) {
    case bank::AnswerPage::Multiple:
        return 1;
    case bank::AnswerPage::Comprehensive:
        return 2;
    default:
        return 0;
    }
}

// The page label runs top to bottom, one character a line.
QString vertical(const QString &text)
{
    // "综合分析" becomes four one-character lines.
    QStringList chars;
    for (const QChar c : text)
        chars << QString(c);
    return chars.join(QLatin1Char('\n'));
}

} // namespace

AnswerPad::AnswerPad(QWidget *parent) : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("Notebook1"));
    // Only the first page is built exclusive; the other two let each key toggle on its own.
    m_pages[0] = makePage(QStringLiteral("单选"), QStringLiteral("fcBG_one"), QStringLiteral("单选"), true);
    m_pages[1] = makePage(QStringLiteral("多选"), QStringLiteral("fcBG_many"), QStringLiteral("多选"), false);
    m_pages[2] = makePage(QStringLiteral("配伍"), QStringLiteral("fcBG_pw"), QStringLiteral("综合分析"), false);
    for (const Page &page : m_pages)
        addWidget(page.widget);
    setPage(bank::AnswerPage::Single);
}

AnswerPad::Page AnswerPad::makePage(const QString &name, const QString &groupName, const QString &label, bool exclusive)
{
    Page page;
    page.widget = new QWidget(this);
    page.widget->setObjectName(name);
    auto *layout = new QHBoxLayout(page.widget);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(8);
    page.label = new QLabel(vertical(label), page.widget);
    page.label->setObjectName(groupName + QStringLiteral("_label"));
    page.label->setAlignment(Qt::AlignCenter);
    page.label->setStyleSheet(QStringLiteral("color: #1d4f86; font-weight: bold; background: transparent;"));
    layout->addWidget(page.label);
    page.group = new QButtonGroup(page.widget);
    page.group->setObjectName(groupName);
    page.group->setExclusive(false); // exclusivity is the pad's own, so a pressed key can be released in code
    const QPixmap up = picture(QStringLiteral("opt_up.png"));
    const QPixmap down = picture(QStringLiteral("opt_dw.png"));
    QFont keyFont = font();
    keyFont.setPixelSize(18);
    keyFont.setBold(true);
    // Key i carries letter 'A'+i, group id i and an object name such as "fcBG_one_A".
    for (int i = 0; i < 6; ++i) {
        auto *key = new PictureButton(QString(QChar(u'A' + i)), page.widget);
        key->setObjectName(groupName + QLatin1Char('_') + QChar(u'A' + i));
        key->setCheckable(true);
        key->setPictures(up, down);
        key->setCaptionColor(QColor(29, 79, 134), Qt::white);
        key->setFont(keyFont);
        key->setFixedSize(40, 40);
        page.group->addButton(key, i);
        page.keys[size_t(i)] = key;
        layout->addWidget(key);
        // Only on an exclusive page does checking a key release the single-choice page's other
        // keys; releasing a key leaves the rest. answerChanged is emitted either way.
        connect(key, &QAbstractButton::clicked, this, [this, exclusive, key](bool checked) {
            if (exclusive && checked)
                for (PictureButton *other : pageOf(bank::AnswerPage::Single).keys)
                    if (other != key)
                        other->setChecked(false);
            emit answerChanged();
        });
    }
    layout->addStretch();
    return page;
}

AnswerPad::Page &AnswerPad::pageOf(bank::AnswerPage page)
{
    // None falls to index 0 here, so pageOf(None) gives the single-choice page; pressed and
    // pressLetter return before asking for it.
    return m_pages[size_t(pageIndex(page))];
}

const AnswerPad::Page &AnswerPad::pageOf(bank::AnswerPage page) const
{
    return m_pages[size_t(pageIndex(page))];
}

QString AnswerPad::hintOf(bank::AnswerPage page)
{
    switch (page) {
    case bank::AnswerPage::Single:
        return QStringLiteral("选择一个选项作为正确答案");
    case bank::AnswerPage::Multiple:
        return QStringLiteral("选择两个或者多个选项作为正确答案");
    case bank::AnswerPage::Comprehensive:
        return QStringLiteral("选择若干个选项作为正确答案");
    case bank::AnswerPage::None:
        break;
    }
    return QString();
}

void AnswerPad::setPage(bank::AnswerPage page)
{
    m_page = page;
    // None disables the whole stack and returns before switching, so the shown page and its
    // tooltip stay as they were.
    setEnabled(page != bank::AnswerPage::None);
    if (page == bank::AnswerPage::None)
        return;
    m_shownPage = page;
    setCurrentIndex(pageIndex(page));
    // The hint of the page shows while the pointer rests on the pad.
    setToolTip(hintOf(page));
}

void AnswerPad::setComprehensiveLabel(const QString &text)
{
    // Index 2 is the comprehensive page, as built in the constructor.
    m_pages[2].label->setText(vertical(text));
}

void AnswerPad::prepare(int optionCount, const QString &given)
{
    // Out-of-range counts are held to the six keys: 9 gives 6, -1 gives 0.
    m_optionCount = std::clamp(optionCount, 0, 6);
    // Laid out on m_shownPage so the keys stay in place under None; with None every key is
    // released.
    Page &page = pageOf(m_shownPage);
    bool pressedOne = false;
    for (int i = 0; i < 6; ++i) {
        PictureButton *key = page.keys[size_t(i)];
        const bool shown = i < m_optionCount;
        key->setVisible(shown);
        bool press = shown && m_page != bank::AnswerPage::None && given.contains(QChar(u'A' + i));
        if (m_page == bank::AnswerPage::Single) {
            // On the single-choice page a key is pressed only when the answer is exactly its
            // letter: "B" presses B, while "AB" presses nothing. On the multiple-choice page with
            // four options, "ACE" presses A and C, and E stays hidden and released.
            press = shown && !pressedOne && given == QString(QChar(u'A' + i));
            pressedOne = pressedOne || press;
        }
        key->setChecked(press);
    }
}

std::array<bool, 6> AnswerPad::pressed() const
{
    // Starts all false, which is the result under None.
    std::array<bool, 6> keys{};
    if (m_page == bank::AnswerPage::None)
        return keys;
    const Page &page = pageOf(m_page);
    for (size_t i = 0; i < 6; ++i)
        keys[i] = page.keys[i]->isChecked();
    return keys;
}

QString AnswerPad::answerText() const
{
    return bank::AnswerText(m_page, pressed(), m_optionCount);
}

bool AnswerPad::pressLetter(QChar letter)
{
    // toUpper makes 'c' index 2; characters outside A..F give an index below 0 or above 5 and are
    // refused.
    const int index = letter.toUpper().unicode() - u'A';
    if (index < 0 || index >= 6 || m_page == bank::AnswerPage::Comprehensive || m_page == bank::AnswerPage::None)
        return false;
    PictureButton *key = pageOf(m_page).keys[size_t(index)];
    // Keys beyond the option count are hidden and are left untouched.
    if (index >= m_optionCount)
        return false;
    // click() toggles the checkable key and emits clicked, so the page's handler keeps exclusivity
    // and emits answerChanged.
    key->click();
    if (m_page == bank::AnswerPage::Single && !key->isChecked())
        key->click(); // a key press chooses an option; it never clears the single choice
    return true;
}

bool handleAnswerKey(AnswerPad &pad, int key, QPushButton *previous, QPushButton *next)
{
    const bank::AnswerPage page = pad.page();
    // The comprehensive page and None hand every key back to the window.
    if (page != bank::AnswerPage::Single && page != bank::AnswerPage::Multiple)
        return false;
    if (key == Qt::Key_Backspace) {
        // Backspace is consumed even when there is no enabled previous button.
        if (previous && previous->isEnabled())
            previous->click();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (next && next->isEnabled())
            next->click();
        return true;
    }
    // Qt::Key_A..Qt::Key_F are consecutive, so key - Qt::Key_A gives 0..5; a disabled pad still
    // swallows the letter.
    if (key >= Qt::Key_A && key <= Qt::Key_F) {
        if (pad.isEnabled())
            pad.pressLetter(QChar(u'A' + (key - Qt::Key_A)));
        return true;
    }
    return false;
}

PictureButton *AnswerPad::option(bank::AnswerPage page, int index) const
{
    // The index is not checked; callers must pass 0..5.
    return pageOf(page).keys[size_t(index)];
}

} // namespace ui
