/*
 * A two-view browser of the knowledge outline. The outline view fills a six-column grid from
 * tab_fgmc with the name, four counters and exam-day readiness, optionally sorted by readiness.
 * m_outline keeps load order and m_rows the order shown, so grid row r is m_rows[r]. Selecting a
 * group creates a TfrmLawDetail over the shared m_queryDetail dataset and opens the group's points
 * into it; the key-point button then filters that dataset in place. After practice or smart
 * review, refreshAfterRun rereads readiness and counters for the view that is showing.
 */
#include "knowledge/win/TfrmLawsFaGui.h"

#include "bank/domain/ProgramValues.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Clock.h"
#include "bank/engine/Dataset.h"
#include "knowledge/win/TfrmLawDetail.h"
#include "platform/shell/Dialogs.h"
#include "study/Readiness.h"
#include "ui/DbRichView.h"
#include "ui/Style.h"
#include "ui/TFrmDlg.h"
#include "ui/WindowOpeners.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace knowledge {

namespace {

const QString kOutlineTitle = QStringLiteral("考 点 目 录");
// Column 5 is the last of the six: column 0 is the name and columns 1 to 4 are the counters.
constexpr int kReadinessColumn = 5;

} // namespace

TfrmLawsFaGui::TfrmLawsFaGui(bank::TDM1 &dm, QWidget *parent)
    : ui::ProgramWindow(QStringLiteral("frmLawsFaGui"), QStringLiteral("考点精讲"), QSize(900, 599), QSize(760, 504),
                        parent,
                        QStringLiteral("QLabel#m_Ltiltle { color: #1d4f86; font-size: 20px; font-weight: bold; }")),
      m_dm(dm), m_compact(compact())
{
    QVBoxLayout *body = this->body();
    m_Ltiltle = ui::label(this, QStringLiteral("m_Ltiltle"), QStringLiteral("考点目录"));
    m_Ltiltle->setAlignment(Qt::AlignCenter);
    body->addWidget(m_Ltiltle);

    m_pMuLu = new QWidget(this);
    m_pMuLu->setObjectName(QStringLiteral("m_pMuLu"));
    auto *muLu = new QVBoxLayout(m_pMuLu);
    muLu->setContentsMargins(0, 0, 0, 0);
    m_grid = new QTableWidget(m_pMuLu);
    m_grid->setObjectName(QStringLiteral("m_grid"));
    m_grid->setColumnCount(6);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAlternatingRowColors(true);
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(false);
    muLu->addWidget(m_grid);
    body->addWidget(m_pMuLu, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    m_editFind = new QLineEdit(this);
    m_editFind->setObjectName(QStringLiteral("m_editFind"));
    m_editFind->setPlaceholderText(QStringLiteral("输入考点名称中的文字"));
    m_editFind->setMaximumWidth(m_compact ? 180 : 240);
    m_btnFind = ui::textButton(this, QStringLiteral("m_btnFind"), QStringLiteral("检索(&F)"));
    m_btnSelect = ui::textButton(this, QStringLiteral("m_btnSelect"), QStringLiteral("选定(&S)"));
    m_btnMost = ui::textButton(this, QStringLiteral("m_btnMost"), QStringLiteral("重点(&M)"));
    m_btnQuestion = ui::textButton(this, QStringLiteral("m_btnQuestion"), QStringLiteral("练习(&P)"));
    m_btnBack = ui::textButton(this, QStringLiteral("m_btnBack"), QStringLiteral("返回(&B)"));
    m_btnReview = ui::textButton(this, QStringLiteral("m_btnReview"), QStringLiteral("智能复习(&R)"));
    m_btnReview->setToolTip(QStringLiteral("复习所选考点中对考试日掌握提高最多的 20 道题"));
    m_btnExit = ui::textButton(this, QStringLiteral("m_btnExit"), QStringLiteral("退出(&E)"));
    // With Tag 0 the next click narrows the list to key points; with Tag 1 the next click lists
    // all points again.
    m_btnMost->setProperty("Tag", 0);
    m_btnMost->setToolTip(QStringLiteral("只列出题目较多的重点考点"));
    m_btnQuestion->setToolTip(QStringLiteral("练习与所选考点相关的全部习题"));
    m_btnFind->setToolTip(QStringLiteral("查找名称中含有所输入文字的考点"));
    buttons->addWidget(m_editFind);
    for (QPushButton *b : {m_btnFind, m_btnSelect, m_btnMost, m_btnQuestion, m_btnReview, m_btnBack})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_btnExit);
    body->addLayout(buttons);

    connect(m_btnFind, &QPushButton::clicked, this, &TfrmLawsFaGui::m_btnFindClick);
    connect(m_editFind, &QLineEdit::returnPressed, this, &TfrmLawsFaGui::m_btnFindClick);
    connect(m_btnSelect, &QPushButton::clicked, this, &TfrmLawsFaGui::m_btnSelectClick);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { m_btnSelectClick(); });
    connect(m_btnMost, &QPushButton::clicked, this, &TfrmLawsFaGui::m_btnMostClick);
    connect(m_btnQuestion, &QPushButton::clicked, this, &TfrmLawsFaGui::m_btnQuestionClick);
    connect(m_btnBack, &QPushButton::clicked, this, &TfrmLawsFaGui::m_btnBackClick);
    connect(m_btnReview, &QPushButton::clicked, this, &TfrmLawsFaGui::m_btnReviewClick);
    // Only the readiness header sorts, and each click flips between readiness order and outline
    // order.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section == kReadinessColumn)
            SortByReadiness(!m_byReadiness);
    });
    connect(m_btnExit, &QPushButton::clicked, this, &QWidget::close);
    ui::greyWithoutHook(m_btnReview, ui::openers().smartReview);

    // InitGrid sets up the columns before LoadOutline fills them, and SwitchView then sets which
    // buttons the outline view shows.
    InitGrid();
    LoadOutline();
    SwitchView(View::Outline);
}

TfrmLawsFaGui::~TfrmLawsFaGui() = default;

void TfrmLawsFaGui::InitGrid()
{
    // The name takes the width the four counters of 80 pixels and the readiness leave.
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Columns 1 to 5 are fixed: 80 pixels for each counter and 96 for readiness.
    for (int c = 1; c < 6; ++c) {
        m_grid->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
        m_grid->setColumnWidth(c, c == kReadinessColumn ? 96 : 80);
    }
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setTextElideMode(Qt::ElideNone);
    // The leading blanks push the name heading to the right; the compact layout uses fewer.
    m_grid->setHorizontalHeaderLabels({m_compact ? QStringLiteral("                   考 点 名 称")
                                                 : QStringLiteral("                             考 点 名 称"),
                                       QStringLiteral("  题  数"), QStringLiteral(" 已做题数"),
                                       QStringLiteral(" 已做道次"), QStringLiteral(" 做错道次"),
                                       QStringLiteral(" 考试日掌握")});
    m_grid->horizontalHeaderItem(kReadinessColumn)
        ->setToolTip(QStringLiteral("按目前的记忆推算到考试那天还能答对的比例；点这里按它排序"));
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->horizontalHeader()->setFixedHeight(36);
    m_grid->verticalHeader()->setDefaultSectionSize(30);
}

bool TfrmLawsFaGui::LoadOutline()
{
    QList<OutlineRow> rows = knowledge::LoadOutline(m_dm);
    // An empty result keeps the previous outline and grid and returns false.
    if (rows.isEmpty())
        return false;
    m_outline = std::move(rows);
    refreshReadiness(); // an outline whose readiness cannot be read shows without the column's figures
    ShowRows();
    return true;
}

void TfrmLawsFaGui::ShowRows()
{
    // Sorting works on a copy, so m_outline stays in load order and turning the sort off restores
    // it.
    m_rows = m_byReadiness ? SortedByReadiness(m_outline) : m_outline;
    // Repaints are held off while every cell is replaced.
    m_grid->setUpdatesEnabled(false);
    m_grid->clearContents();
    m_grid->setRowCount(int(m_rows.size()));
    QFont heading = m_grid->font();
    heading.setBold(true);
    for (int r = 0; r < m_rows.size(); ++r) {
        const OutlineRow &row = m_rows[r];
        // Headings are bold and flush left; other entries get four blanks of indent.
        auto *name = new QTableWidgetItem(isHeadingId(row.id) ? row.name : QStringLiteral("    ") + row.name);
        name->setToolTip(row.name); // the whole name, where the column cuts it
        if (isHeadingId(row.id))
            name->setFont(heading);
        m_grid->setItem(r, 0, name);
        for (int c = 0; c < 4; ++c) {
            auto *item = new QTableWidgetItem(row.counters[c]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c + 1, item);
        }
        auto *ready = new QTableWidgetItem(
            row.readiness ? QString::number(study::ReadinessPercent(*row.readiness)) + QStringLiteral("%") : QString());
        ready->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (row.readiness) {
            ready->setForeground(QColor(QRgb(study::BandColour(*row.readiness))));
            QFont bold = m_grid->font();
            bold.setBold(true);
            ready->setFont(bold);
        }
        m_grid->setItem(r, kReadinessColumn, ready);
    }
    m_grid->setUpdatesEnabled(true);
    m_grid->horizontalHeaderItem(kReadinessColumn)
        ->setText(m_byReadiness ? QStringLiteral(" 考试日掌握 ▲") : QStringLiteral(" 考试日掌握"));
    // Each rebuild selects the first row; callers may move the selection afterwards.
    m_grid->selectRow(0);
}

void TfrmLawsFaGui::SortByReadiness(bool byReadiness)
{
    // The id is taken before the rebuild because the same entry may sit at another row afterwards;
    // for example, the least ready entry moves from row 7 to row 0.
    const QString id = currentId();
    m_byReadiness = byReadiness;
    ShowRows();
    // If the id is not found, the first row chosen by ShowRows stays selected.
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].id == id) {
            m_grid->selectRow(r);
            m_grid->scrollToItem(m_grid->item(r, 0));
            break;
        }
}

int TfrmLawsFaGui::FindRow() const
{
    // The search runs over m_rows, so the index found is a grid row in the current display order;
    // -1 stands for an empty text or no match.
    const std::optional<int> row = knowledge::FindRow(m_rows, m_editFind->text());
    return row ? *row : -1;
}

void TfrmLawsFaGui::m_btnFindClick()
{
    const int row = FindRow();
    // Without a match, the selection does not move.
    if (row >= 0) {
        m_grid->selectRow(row);
        m_grid->scrollToItem(m_grid->item(row, 0), QAbstractItemView::PositionAtCenter);
    }
}

QString TfrmLawsFaGui::currentId() const
{
    const int row = m_grid->currentRow();
    return row >= 0 && row < m_rows.size() ? m_rows[row].id : QString();
}

void TfrmLawsFaGui::SwitchView(View view)
{
    const bool outline = view == View::Outline;
    m_editFind->setVisible(outline);
    m_btnFind->setVisible(outline);
    m_btnSelect->setVisible(outline);
    // Key-point filtering and practice apply only in the detail view, and practice also needs a
    // pointPractice opener.
    m_btnMost->setEnabled(!outline);
    m_btnQuestion->setEnabled(!outline && ui::openers().pointPractice);
    m_btnBack->setVisible(!outline);
    m_grid->setVisible(outline);
    if (outline) {
        m_Ltiltle->setText(kOutlineTitle);
        // The detail widget is destroyed on each return to the outline and made afresh on the next
        // selection.
        delete m_detail;
        m_detail = nullptr;
        return;
    }
    if (!m_detail) {
        // The new widget shares m_queryDetail and the practice button with this window and
        // receives the current readiness.
        m_detail = new TfrmLawDetail(m_dm.m_queryDetail, m_btnQuestion, m_compact, m_pMuLu);
        m_detail->setReadiness(m_readiness.get());
        m_pMuLu->layout()->addWidget(m_detail);
    }
    const int row = m_grid->currentRow();
    // The title shows the selected group's name, trimmed.
    m_Ltiltle->setText(row >= 0 && row < m_rows.size() ? m_rows[row].name.trimmed() : QString());
}

void TfrmLawsFaGui::m_btnSelectClick()
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_rows.size())
        return; // an empty outline or no row chosen: nothing to open
    const QString id = m_rows[row].id;
    // Headings hold no points, so selecting one only shows a dialog.
    if (isHeadingId(id)) {
        ui::ShowDlg(QStringLiteral("提示"), QStringLiteral("请选择具体章节!"), 3, 1, QString());
        return;
    }
    try {
        // Column 1 holds the padded question count; if the count query throws, the minimum falls
        // back to 1.
        m_keyMin = KeyMin(m_grid->item(row, 1)->text(), PointCount(m_dm, id));
    } catch (const std::exception &) {
        m_keyMin = 1;
    }
    // The view switches first so that m_detail exists before the points are listed.
    SwitchView(View::Detail);
    if (!OpenGroupPoints(m_dm, id)) {
        shell::Dialogs::message(this, QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("找不到考点!"));
        return;
    }
    m_detail->FillPointList();
    // Signals are live here, so this runs m_lBmenuClick before the text is bound; first() and
    // ShowPointStatistics below then settle the text and note on record 1.
    m_detail->m_LBmenu->setCurrentRow(0);
    m_detail->bindText(true);
    m_dm.m_queryDetail.first();
    m_detail->ShowPointStatistics();
}

bool TfrmLawsFaGui::ApplyKeyPointFilter(bool showAll)
{
    bank::Dataset &points = m_dm.m_queryDetail;
    if (!points.active() || !m_detail)
        return false;
    // The text view is unbound while the filter changes the records under it.
    m_detail->bindText(false);
    const bool left = FilterKeyPoints(points, showAll, m_keyMin);
    // With showAll and no point left, the list is not rebuilt.
    if (left || !showAll) {
        // With no key point the whole group is listed again.
        m_detail->FillPointList();
        m_detail->m_LBmenu->setCurrentRow(0);
        m_detail->bindText(true);
        points.first();
        m_detail->ShowPointStatistics();
    }
    return left;
}

void TfrmLawsFaGui::m_btnMostClick()
{
    // Tag 1 means the list is narrowed, so this click shows all points.
    const bool showAll = m_btnMost->property("Tag").toInt() == 1;
    // On failure the Tag and caption stay as they were, so the button still offers the same
    // action.
    if (!ApplyKeyPointFilter(showAll)) {
        shell::Dialogs::message(this, QMessageBox::Information, QStringLiteral("提示"),
                                QStringLiteral("此考点暂无重点内容！"));
        return;
    }
    // Example: with Tag 0 and key points found, the Tag becomes 1 and the caption offers all
    // points; the next click goes back.
    m_btnMost->setProperty("Tag", showAll ? 0 : 1);
    m_btnMost->setText(showAll ? QStringLiteral("重点(&M)") : QStringLiteral("全部(&A)"));
}

void TfrmLawsFaGui::m_btnQuestionClick()
{
    if (!m_detail || !m_detail->m_LBmenu->currentItem())
        return;
    // The point is the list's current row of the points dataset: a title may hold brackets, and two points may
    // share one title.
    bank::Dataset &shown = m_dm.m_queryDetail;
    // The row must lie within the dataset's records, because list row r is record r + 1.
    if (!shown.active() || m_detail->m_LBmenu->currentRow() >= shown.recordCount())
        return;
    shown.setRecNo(m_detail->m_LBmenu->currentRow() + 1);
    const QString pointId = shown.text(QStringLiteral("ftid"));
    // The name passed on is the title without trailing blanks.
    const QString pointName = PointTitleText(shown.text(QStringLiteral("sn")));
    bool loaded = false;
    // The browser steps aside once the run is loaded, and is back when it ends, also after an error.
    try {
        if (ui::openers().pointPractice)
            loaded = ui::openers().pointPractice(this, pointId, pointName,
                                                 [this](const std::function<void()> &run) { stepAsideWhile(run); });
    } catch (...) {
        // On any exception the views are refreshed before it is rethrown.
        refreshAfterRun();
        throw;
    }
    // When the opener loads nothing, a message says the exercises are done.
    if (!loaded)
        ui::ShowDlg(QStringLiteral("提示"), QStringLiteral("恭喜你，习题已做完！"), 1, 0, QStringLiteral("NO"));
    refreshAfterRun();
}

void TfrmLawsFaGui::refreshReadiness()
{
    try {
        // Reads the readiness for today's date from the bank.
        m_readiness = std::make_unique<study::Readiness>(study::ReadReadiness(m_dm.ADOCn1, bank::Clock::today()));
    } catch (const std::exception &e) {
        qWarning() << "the readiness could not be read:" << e.what();
        // On failure a warning is logged and the readiness is dropped.
        m_readiness.reset();
    }
    // Without a readiness, a default-constructed Readiness is passed.
    AttachReadiness(m_outline, m_readiness ? *m_readiness : study::Readiness());
    // Replacing m_readiness destroyed the object the detail pointed to, so the detail is given the
    // new pointer, or null.
    if (m_detail)
        m_detail->setReadiness(m_readiness.get());
}

void TfrmLawsFaGui::refreshAfterRun()
{
    if (m_detail) {
        // The run moved the counters: the list and the note show them anew on the same point.
        bank::Dataset &points = m_dm.m_queryDetail;
        // The row is read before the refill, which clears the list.
        const int row = m_detail->m_LBmenu->currentRow();
        refreshReadiness();
        // The requery brings in the counters the run changed.
        points.requery();
        m_detail->FillPointList();
        m_detail->m_LBmenu->setCurrentRow(row);
        // m_lBmenuClick is called directly so the record, note and practice button follow the
        // restored row.
        m_detail->m_lBmenuClick();
        return;
    }
    const int row = m_grid->currentRow();
    // In the outline view the grid is rebuilt and the same row index is chosen again, if it still
    // exists.
    LoadOutline();
    if (row >= 0 && row < m_grid->rowCount())
        m_grid->selectRow(row);
}

void TfrmLawsFaGui::m_btnReviewClick()
{
    const int row = m_grid->currentRow();
    // This uses the outline grid's current row in either view, and does nothing without a
    // smartReview opener.
    if (row < 0 || row >= m_rows.size() || !ui::openers().smartReview)
        return;
    const OutlineRow entry = m_rows[row];
    bool ran = false;
    try {
        ran = ui::openers().smartReview(this, entry.id.trimmed(), QStringLiteral("智能复习：") + entry.name.trimmed(),
                                        [this](const std::function<void()> &run) { stepAsideWhile(run); });
    } catch (...) {
        refreshAfterRun();
        throw;
    }
    // The views are refreshed only after a run that took place.
    if (ran)
        refreshAfterRun();
}

void TfrmLawsFaGui::m_btnBackClick()
{
    const int row = m_grid->currentRow();
    // Switching destroys the detail widget; the grid is then set up and reloaded so counters moved
    // in the detail view show.
    SwitchView(View::Outline);
    InitGrid();
    LoadOutline();
    if (row >= 0 && row < m_grid->rowCount())
        m_grid->selectRow(row);
    // Closing m_queryDetail makes a later ApplyKeyPointFilter find it inactive.
    m_dm.m_queryDetail.close();
    // The key-point toggle restarts in its first state for the next group.
    m_btnMost->setProperty("Tag", 0);
    m_btnMost->setText(QStringLiteral("重点(&M)"));
}

} // namespace knowledge
