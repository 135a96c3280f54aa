/*
 * One dialog class with two pages, of which each instance builds only one: a knowledge-point
 * picker over a bank, or the fixed usage help. In the picker, loadOutline fills the outline list,
 * and choosing a row makes showPoints list that row's points as checkable items, pre-ticking those
 * the question already has. Confirming gathers the ticks and passes them to ConfirmPicker.
 * ConfirmPicker either returns a notice to show, or the added ids, which are stored with their
 * labels in m_picked before the dialog is accepted. The static pick and showHelp run the dialog
 * modally on the stack.
 */
#include "authoring/win/TFrmSelectFG.h"

#include "platform/shell/Dialogs.h"
#include "ui/Style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace authoring {

namespace {

// The usage help of question entry. Its lines are set as written, broken where the text breaks them.
const QStringList &helpLines()
{
    // A function-local static, built on the first call and reused afterwards.
    static const QStringList lines{
        QStringLiteral("使用方法如下："),
        QString(),
        QStringLiteral("   首先将试题的内容填写在试题内容框内，这是必须填写项，如果试题有对应的"),
        QStringLiteral("讲解，请把内容填写进解析框内。"),
        QString(),
        QStringLiteral("   然后选择或录入待选答案的个数，主要是选择题，例如试题："),
        QString(),
        QStringLiteral("   7月有几天？"),
        QStringLiteral("   A. 30"),
        QStringLiteral("   B. 28"),
        QStringLiteral("   C. 31"),
        QString(),
        QStringLiteral("   这里的待选答案是A B C，共为3个，也就是我们这里的待选答案个数为3。"),
        QString(),
        QStringLiteral("   接下来填入答案："),
        QString(),
        QStringLiteral("   如果是单选，例如上面的试题，就填写C；"),
        QString(),
        QStringLiteral("   如果是多选把答案直接填入框内。例如答案是ABD那么答案框内就写ABD；"),
        QString(),
        QStringLiteral("   如果是判断题则答案正确填写A，答案错误填写B；"),
        QString(),
        QStringLiteral("   如果试题是主观题，则把实际答案同解析内容一起填入解析栏中。答案框中自"),
        QStringLiteral("动填写1；"),
    };
    return lines;
}

QString pickerStyle()
{
    // The first selector matches labels that pageHeading marks with the pageHeading property.
    return QStringLiteral("QLabel[pageHeading=\"true\"] { color: #1d4f86; font-size: 18px; font-weight: bold; }"
                          "QListWidget#CheckListBox1::item { padding: 3px 2px; }"
                          // A strong highlight would hide the tick of the chosen point.
                          "QListWidget#CheckListBox1::item:selected { background: #d6e4f3; color: black; }");
}

QMessageBox::Icon boxIcon(Notice::Icon icon)
{
    return icon == Notice::Icon::Warning ? QMessageBox::Warning : QMessageBox::Information;
}

} // namespace

TFrmSelectFG::TFrmSelectFG(bank::Database &db, QStringList attached, QWidget *parent)
    : TFrmSelectFG(&db, std::move(attached), Page::Picker, parent)
{
}

// The help page is built with no database; only picker code reads m_db.
TFrmSelectFG::TFrmSelectFG(QWidget *parent) : TFrmSelectFG(nullptr, {}, Page::Help, parent) {}

TFrmSelectFG::TFrmSelectFG(bank::Database *db, QStringList attached, Page page, QWidget *parent)
    : ui::ProgramWindow(QStringLiteral("FrmSelectFG"), QStringLiteral("欢迎"), QSize(640, 480), QSize(580, 460), parent,
                        pickerStyle()),
      m_db(db), m_attached(std::move(attached))
{
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    // Only the page asked for is built: the help page needs no bank, the picker no help text.
    if (page == Page::Picker) {
        // The picker page must exist before loadOutline, which fills its lists.
        Notebook1->addWidget(makePickerPage());
        loadOutline();
    } else {
        Notebook1->addWidget(makeHelpPage());
    }
    body()->addWidget(Notebook1, 1);
}

PickedPoints TFrmSelectFG::pick(bank::Database &db, const QStringList &attached, QWidget *parent)
{
    // Closing without confirming leaves m_picked default-constructed, so callers get confirmed
    // false with no ids.
    TFrmSelectFG window(db, attached, parent);
    shell::Dialogs::exec(window);
    return window.picked();
}

void TFrmSelectFG::showHelp(QWidget *parent)
{
    TFrmSelectFG window(parent);
    shell::Dialogs::exec(window);
}

TFrmSelectFG::Page TFrmSelectFG::page() const
{
    // The page is told by which widgets exist: only the help page creates Memo1.
    return Memo1 ? Page::Help : Page::Picker;
}

QLabel *TFrmSelectFG::pageHeading(QWidget *page, const QString &objectName, const QString &text)
{
    QLabel *heading = ui::label(page, objectName, text);
    // A dynamic property that the style sheet's pageHeading selector matches.
    heading->setProperty("pageHeading", true);
    heading->setAlignment(Qt::AlignCenter);
    return heading;
}

QWidget *TFrmSelectFG::makePickerPage()
{
    auto *page = new QWidget(Notebook1);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(compact() ? 4 : 6);
    layout->addWidget(pageHeading(page, QStringLiteral("pickerHeading"), QStringLiteral("考 点 选 择")));

    auto *boards = new QHBoxLayout;
    boards->setSpacing(compact() ? 6 : 10);
    QFrame *outline =
        ui::board(page, QStringLiteral("outlineBoard"), QStringLiteral("outlineHeading"), QStringLiteral("考点："));
    ComboBox1 = new QListWidget(outline);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Long names are cut at the right instead of scrolled; each item's tooltip carries the full
    // name.
    ComboBox1->setTextElideMode(Qt::ElideRight);
    ComboBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outline->layout()->addWidget(ComboBox1);
    boards->addWidget(outline, 1);

    QFrame *points =
        ui::board(page, QStringLiteral("pointBoard"), QStringLiteral("pointHeading"), QStringLiteral("条文："));
    CheckListBox1 = new QListWidget(points);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setTextElideMode(Qt::ElideRight);
    CheckListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    points->layout()->addWidget(CheckListBox1);
    boards->addWidget(points, 1);
    layout->addLayout(boards, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    epEfButton1 = ui::textButton(page, QStringLiteral("epEfButton1"), QStringLiteral("确定"));
    epEfButton2 = ui::textButton(page, QStringLiteral("epEfButton2"), QStringLiteral("关闭"));
    for (QPushButton *button : {epEfButton1, epEfButton2}) {
        button->setMinimumSize(compact() ? 72 : 84, compact() ? 26 : 30);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    // The lambda drops the row argument; ComboBox1Change reads the current row itself.
    connect(ComboBox1, &QListWidget::currentRowChanged, this, [this] { ComboBox1Change(); });
    connect(epEfButton1, &QPushButton::clicked, this, &TFrmSelectFG::epEfButton1Click);
    // reject leaves m_picked unconfirmed.
    connect(epEfButton2, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

QWidget *TFrmSelectFG::makeHelpPage()
{
    auto *page = new QWidget(Notebook1);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(compact() ? 4 : 6);
    layout->addWidget(pageHeading(page, QStringLiteral("helpHeading"), QStringLiteral("使 用 说 明")));

    Memo1 = new QPlainTextEdit(page);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // The text breaks its own lines; wrapping them again would break them twice.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Joined with line feeds; the empty entries become blank lines.
    Memo1->setPlainText(helpLines().join(QLatin1Char('\n')));
    layout->addWidget(Memo1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    epEfButton3 = ui::textButton(page, QStringLiteral("epEfButton3"), QStringLiteral("关闭"));
    epEfButton3->setMinimumSize(compact() ? 72 : 84, compact() ? 26 : 30);
    buttons->addWidget(epEfButton3);
    layout->addLayout(buttons);

    connect(epEfButton3, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

void TFrmSelectFG::loadOutline()
{
    m_rows = PickerOutlineRows(*m_db);
    // The blocker lasts to the end of the function, so neither the filling nor setCurrentRow(0)
    // calls ComboBox1Change; the first row's points are loaded explicitly below, without ticks.
    const QSignalBlocker quiet(ComboBox1);
    ComboBox1->clear();
    QFont heading = ComboBox1->font();
    heading.setBold(true);
    for (const OutlineRow &row : m_rows) {
        // A row whose id is two characters long is shown as a bold heading; any other row is
        // indented by four spaces.
        const bool isHeading = row.id.size() == 2;
        auto *item = new QListWidgetItem(isHeading ? row.name : QStringLiteral("    ") + row.name, ComboBox1);
        item->setToolTip(row.name);
        if (isHeading)
            item->setFont(heading);
    }
    // With an empty outline, both lists stay empty and m_points keeps whatever it held.
    if (m_rows.empty())
        return;
    ComboBox1->setCurrentRow(0);
    // The first row's points arrive unticked; ticks show once the candidate chooses a row.
    showPoints(0, false);
}

void TFrmSelectFG::ComboBox1Change()
{
    const int row = ComboBox1->currentRow();
    // Guards against -1, which the list reports when it has no current row.
    if (row >= 0 && row < int(m_rows.size()))
        showPoints(row, true);
}

void TFrmSelectFG::showPoints(int row, bool preTick)
{
    // m_points is replaced together with the list, so item i of CheckListBox1 is always
    // m_points[i].
    m_points = PickerPointsOfRow(*m_db, m_rows[size_t(row)].id);
    // Without pre-ticking, ticks is empty, and the i < ticks.size() test below leaves every item
    // unchecked.
    const std::vector<bool> ticks = preTick ? PreTickedPoints(m_points, m_attached) : std::vector<bool>();
    CheckListBox1->clear();
    for (size_t i = 0; i < m_points.size(); ++i) {
        auto *item = new QListWidgetItem(m_points[i].title, CheckListBox1);
        item->setToolTip(m_points[i].title);
        // Items can be ticked and selected but not edited.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(i < ticks.size() && ticks[i] ? Qt::Checked : Qt::Unchecked);
    }
    if (!m_points.empty())
        CheckListBox1->setCurrentRow(0);
}

void TFrmSelectFG::epEfButton1Click()
{
    std::vector<bool> ticks;
    // Ticks are collected index for index with m_points, the order ConfirmPicker receives them in.
    for (int i = 0; i < CheckListBox1->count(); ++i)
        ticks.push_back(CheckListBox1->item(i)->checkState() == Qt::Checked);
    const PickerChoice choice = ConfirmPicker(m_points, ticks, m_attached);
    if (!choice.accepted) {
        shell::Dialogs::message(this, boxIcon(choice.notice.icon), QStringLiteral("提示"), choice.notice.text);
        return;
    }
    m_picked = {true, choice.added, {}};
    for (const QString &id : choice.added)
        m_picked.labels << PointLabel(*m_db, id);
    accept();
}

} // namespace authoring
