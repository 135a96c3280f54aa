/*
 * Shows a subject's chapter catalogue as an indented tree with per-chapter counters, a side board
 * with the overall totals and score, and buttons that start chapter practice, smart review,
 * question entry and settings. The grid's current row and the chapter table's record number are
 * kept in step both ways: followGrid moves the table to the grid row, and the model's
 * currentRowChanged signal moves the grid to the table. LastChapterCode remembers the last chosen
 * code and is located again each time the window is shown. Practice windows run through
 * shell::Dialogs::exec inside stepAsideWhile, and closing the window closes the chapter table and
 * Cn1Query1.
 */
#include "practice/win/TFrmkmmc.h"

#include "bank/domain/ProgramValues.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Dataset.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/WaitCursor.h"
#include "practice/ChapterTotals.h"
#include "practice/win/SmartReviewRun.h"
#include "practice/win/TFrmLxxt.h"
#include "ui/DatasetModel.h"
#include "ui/Style.h"
#include "ui/TFrmDlg.h"
#include "ui/WindowOpeners.h"

#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLCDNumber>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace practice {

TFrmkmmc::TFrmkmmc(bank::TDM1 &dm, int subject, QWidget *parent)
    : ui::ProgramWindow(QStringLiteral("Frmkmmc"), QStringLiteral("科目名称"), QSize(940, 600), QSize(761, 480),
                        parent),
      m_dm(dm)
{
    // A subject's code is its number in two digits, the first part of its chapters' codes.
    if (subject > 0)
        LastChapterCode = QStringLiteral("%1").arg(subject, 2, 10, QLatin1Char('0'));
    const bool compact = this->compact();
    auto *body = new QGridLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setHorizontalSpacing(10);
    body->setVerticalSpacing(8);
    this->body()->addLayout(body, 1);

    QFrame *chapters =
        ui::board(this, QStringLiteral("chapterBoard"), QStringLiteral("chapterHeading"), QStringLiteral("章节目录"));
    DBGrid1 = new QTableView(chapters);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The fields map to columns 0 to 5 in this order, so the decorator's column 0 is the name C2
    // and column 5 is the score C6.
    m_model =
        new ui::DatasetModel(&dm.Cn1Table_kmmc,
                             {{QStringLiteral("C2"), QStringLiteral("章节名称")},
                              {QStringLiteral("C3"), QStringLiteral("习题数目"), Qt::AlignCenter},
                              {QStringLiteral("C4"), QStringLiteral("已做题数"), Qt::AlignCenter},
                              {QStringLiteral("D1"), QStringLiteral("已做道次"), Qt::AlignCenter},
                              {QStringLiteral("D2"), QStringLiteral("做错道次"), Qt::AlignCenter},
                              {QStringLiteral("C6"), QStringLiteral("综合成绩"), Qt::AlignRight | Qt::AlignVCenter}},
                             this);
    // The tree shows in the names: subjects bold, each deeper level of the code indented a step.
    m_model->setDecorator([this](int row, int column, int role, const QVariant &value) -> QVariant {
        if (column == 5 && role == Qt::DisplayRole && !value.isNull())
            return QString::number(value.toDouble(), 'f', 2); // every score with two decimals, a 0 too
        if (column != 0)
            return QVariant();
        bank::Dataset &kmmc = m_dm.Cn1Table_kmmc;
        // Depth is the length of the row's code C1. A subject code "03" has depth 2, so it gets no
        // indent and is bold; a chapter "0301" has depth 4 and gets two leading spaces.
        const int depth = int(kmmc.valueAt(row, kmmc.fieldIndex(QStringLiteral("C1"))).toString().size());
        if (role == Qt::DisplayRole)
            return QString(QString(std::max(0, depth - 2), QLatin1Char(' ')) + value.toString());
        if (role == Qt::FontRole && depth <= 2) {
            QFont bold = DBGrid1->font();
            bold.setBold(true);
            return bold;
        }
        return QVariant();
    });
    DBGrid1->setModel(m_model);
    ui::setUpGrid(DBGrid1, compact);
    QFont gridFont = DBGrid1->font();
    gridFont.setPixelSize(compact ? 12 : 14);
    DBGrid1->setFont(gridFont);
    // The headings' size goes through the style sheet, which would override a font set on the header. Each
    // counter's column is as wide as its four-character heading; the chapter name takes what they leave.
    DBGrid1->horizontalHeader()->setStyleSheet(
        compact ? QStringLiteral("QHeaderView::section { font-size: 12px; padding: 3px 0px; }")
                : QStringLiteral("QHeaderView::section { font-size: 13px; }"));
    DBGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Columns 1 to 5 are the five counters, each fixed at 58 pixels (compact) or 70.
    for (int c = 1; c < 6; ++c) {
        DBGrid1->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
        DBGrid1->setColumnWidth(c, compact ? 58 : 70);
    }
    DBGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chapters->layout()->addWidget(DBGrid1);
    body->addWidget(chapters, 0, 0, 2, 1);
    body->setColumnStretch(0, 1);

    QFrame *side =
        ui::board(this, QStringLiteral("sideBoard"), QStringLiteral("sideHeading"), QStringLiteral("评语板"));
    side->setFixedWidth(compact ? 130 : 160);
    auto *sideLayout = static_cast<QVBoxLayout *>(side->layout());
    const auto heading = [side, sideLayout](const QString &text) {
        QLabel *l = ui::label(side, QString(), text);
        l->setStyleSheet(QStringLiteral("color: #333;"));
        sideLayout->addWidget(l);
    };
    heading(QStringLiteral("总习题数"));
    epNum_all = ui::numberPanel(side, QStringLiteral("epNum_all"), 5);
    sideLayout->addWidget(epNum_all);
    heading(QStringLiteral("已做题道次"));
    epNum_ok = ui::numberPanel(side, QStringLiteral("epNum_ok"), 5);
    sideLayout->addWidget(epNum_ok);
    heading(QStringLiteral("做错题道次"));
    epNum_Err = ui::numberPanel(side, QStringLiteral("epNum_Err"), 5);
    sideLayout->addWidget(epNum_Err);
    heading(QStringLiteral("综合成绩"));
    Lb_fs = ui::label(side, QStringLiteral("Lb_fs"), QStringLiteral("分数"));
    Lb_fs->setAlignment(Qt::AlignCenter);
    Lb_fs->setStyleSheet(QStringLiteral("color: #b02418; font-size: 22px; font-weight: bold;"));
    sideLayout->addWidget(Lb_fs);
    sideLayout->addStretch();
    body->addWidget(side, 0, 1);

    auto *buttons = new QGridLayout;
    buttons->setSpacing(6);
    SpeedButton1 = ui::textButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("练习新题"));
    SpeedButton2 = ui::textButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("错题重做"));
    SpeedButton3 = ui::textButton(this, QStringLiteral("SpeedButton3"), QStringLiteral("习题重温"));
    SpeedButton7 = ui::textButton(this, QStringLiteral("SpeedButton7"), QStringLiteral("智能复习"));
    SpeedButton7->setToolTip(QStringLiteral("复习本章节中对考试日掌握提高最多的 20 道题"));
    SpeedButton5 = ui::textButton(this, QStringLiteral("SpeedButton5"), QStringLiteral("试题录入"));
    SpeedButton4 = ui::textButton(this, QStringLiteral("SpeedButton4"), QStringLiteral("设置"));
    SpeedButton6 = ui::textButton(this, QStringLiteral("SpeedButton6"), QStringLiteral("关闭"));
    SpeedButton1->setProperty("Tag", 1);
    SpeedButton2->setProperty("Tag", 2);
    SpeedButton3->setProperty("Tag", 3);
    const QList<QPushButton *> all = {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton7,
                                      SpeedButton5, SpeedButton4, SpeedButton6};
    // The seven buttons are laid out two per row at (i / 2, i % 2), so 关闭 (i = 6) sits alone at
    // row 3, column 0.
    for (int i = 0; i < all.size(); ++i) {
        all[i]->setMinimumHeight(compact ? 26 : 30);
        buttons->addWidget(all[i], i / 2, i % 2);
    }
    body->addLayout(buttons, 1, 1);

    connect(SpeedButton1, &QPushButton::clicked, this, [this] { epEfButton1Click(PracticeMode::New); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { epEfButton1Click(PracticeMode::Wrong); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { epEfButton1Click(PracticeMode::Review); });
    connect(SpeedButton7, &QPushButton::clicked, this, &TFrmkmmc::smartReviewClick);
    connect(SpeedButton5, &QPushButton::clicked, this, &TFrmkmmc::epEfButton6Click);
    connect(SpeedButton4, &QPushButton::clicked, this, &TFrmkmmc::epEfButton5Click);
    connect(SpeedButton6, &QPushButton::clicked, this, &QWidget::close);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFrmkmmc::DBGrid1DblClick);
    ui::greyWithoutHook(SpeedButton4, ui::openers().settings);
    ui::greyWithoutHook(SpeedButton5, ui::openers().questionEntry);
    // Both directions guard against feedback: followGrid sets recNo only when it differs, and the
    // model handler selects a row only when the grid is not already on it.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { followGrid(); });
    connect(m_model, &ui::DatasetModel::currentRowChanged, this, [this](int row) {
        if (row >= 0 && DBGrid1->currentIndex().row() != row)
            DBGrid1->selectRow(row);
    });
}

TFrmkmmc::~TFrmkmmc() = default;

void TFrmkmmc::showEvent(QShowEvent *event)
{
    ui::ProgramWindow::showEvent(event);
    FormShow();
}

void TFrmkmmc::FormShow()
{
    shell::WaitCursor wait;
    bank::Dataset &kmmc = m_dm.Cn1Table_kmmc;
    // The filter is switched off, set, and switched on again on every show, so rows whose C1 is
    // 'xx' stay hidden even after the table is reopened.
    if (!kmmc.active())
        kmmc.open();
    kmmc.first();
    kmmc.setFiltered(false);
    kmmc.setFilter(QStringLiteral("c1<>'xx'"));
    kmmc.setFiltered(true);

    const ChapterTotals totals = ReadChapterTotals(m_dm);
    epNum_all->display(int(totals.shownQuestions()));
    // The panels hold five digits, so the answer and wrong counts are capped at 99999.
    epNum_ok->display(int(std::min<qint64>(totals.answers, 99999)));
    epNum_Err->display(int(std::min<qint64>(totals.wrong, 99999)));
    // When scoreText has no value, the label keeps its current text, which is "分数" on a first
    // show.
    if (const auto score = totals.scoreText())
        Lb_fs->setText(*score);

    if (!LastChapterCode.isEmpty())
        kmmc.locate(QStringLiteral("C1"), LastChapterCode, Qt::CaseInsensitive);
    // recNo counts from 1 and grid rows from 0, so record 5 selects row 4; a recNo of 0 selects
    // nothing.
    if (kmmc.recNo() > 0) {
        DBGrid1->selectRow(kmmc.recNo() - 1);
        // A subject or chapter further down is brought into view at the top, once the grid has its size.
        QTimer::singleShot(
            0, DBGrid1, [grid = DBGrid1] { grid->scrollTo(grid->currentIndex(), QAbstractItemView::PositionAtTop); });
    }
    DBGrid1->setFocus();
}

void TFrmkmmc::followGrid()
{
    // The grid row is 0-based, so row 0 puts the table on record 1; a row of -1 (no current index)
    // leaves the table where it is.
    const int row = DBGrid1->currentIndex().row();
    bank::Dataset &kmmc = m_dm.Cn1Table_kmmc;
    if (row >= 0 && kmmc.active() && kmmc.recNo() != row + 1)
        kmmc.setRecNo(row + 1);
}

QString TFrmkmmc::chosenCode()
{
    const bank::Dataset &kmmc = m_dm.Cn1Table_kmmc;
    // Returns an empty code when the table is closed or has no rows; every caller stops on an
    // empty code.
    if (!kmmc.active() || kmmc.isEmpty())
        return QString();
    followGrid();
    return kmmc.text(QStringLiteral("C1"));
}

void TFrmkmmc::epEfButton1Click(PracticeMode mode)
{
    launch(mode, false);
}

void TFrmkmmc::DBGrid1DblClick()
{
    launch(PracticeMode::New, true);
}

void TFrmkmmc::launch(PracticeMode mode, bool fromGrid)
{
    const QString code = chosenCode();
    if (code.isEmpty())
        return;
    // The code is remembered before the subject check, so a rejected subject row is still selected
    // on the next show.
    LastChapterCode = code;
    if (isSubjectCode(code)) {
        shell::Dialogs::message(this, QMessageBox::Information, QStringLiteral("提示"),
                                QStringLiteral("请选择具体章节目录！"));
        return;
    }

    // The window is built and loaded under the wait cursor. If loading throws, the window is
    // destroyed and the exception goes on to the caller.
    std::unique_ptr<TFrmLxxt> window;
    bool loaded = false;
    {
        shell::WaitCursor wait;
        window = std::make_unique<TFrmLxxt>(m_dm, parentWidget());
        try {
            // A double-click loads in New mode with fromGrid true, which ChapterPracticeSql and
            // emptySetNotice both receive and may treat differently from the 练习新题 button.
            loaded = window->LoadQuestionSet(ChapterPracticeSql(code, mode, fromGrid));
        } catch (...) {
            window.reset();
            throw;
        }
    }
    if (loaded) {
        // The window is executed while this window steps aside; the unique_ptr still owns it and
        // destroys it when launch returns.
        stepAsideWhile([&window] { shell::Dialogs::exec(*window); });
        return;
    }
    // An empty set gives a window that was never shown. It is destroyed, and a notice chosen by
    // mode and fromGrid is shown instead.
    window.reset();
    const EmptySetNotice notice = emptySetNotice(mode, fromGrid);
    ui::ShowDlg(QStringLiteral("提示"), notice.text, 1, notice.iconPage, QStringLiteral("NO"));
}

// Unlike launch, smart review accepts a subject code as well as a chapter code.
void TFrmkmmc::smartReviewClick()
{
    bank::Dataset &kmmc = m_dm.Cn1Table_kmmc;
    const QString code = chosenCode();
    if (code.isEmpty())
        return;
    LastChapterCode = code;
    // A subject reviews all its chapters.
    RunSmartReview(m_dm, parentWidget(), {code, QString()},
                   QStringLiteral("智能复习：") + kmmc.text(QStringLiteral("C2")).trimmed(),
                   [this](const std::function<void()> &run) { stepAsideWhile(run); });
}

void TFrmkmmc::epEfButton5Click()
{
    // The settings opener is optional; the click does nothing when no hook is installed.
    if (ui::openers().settings)
        ui::openers().settings(this, ui::SettingsLayout::Music);
}

void TFrmkmmc::epEfButton6Click()
{
    bank::Dataset &kmmc = m_dm.Cn1Table_kmmc;
    const QString code = chosenCode();
    if (code.isEmpty())
        return;
    if (isSubjectCode(code)) {
        shell::Dialogs::message(this, QMessageBox::Information, QStringLiteral("提示"),
                                QStringLiteral("请选择具体章节目录！"));
        return;
    }
    if (!ui::openers().questionEntry)
        return;
    // Question entry refuses subject codes and returns quietly when no entry hook is installed,
    // before the code is remembered.
    LastChapterCode = code;
    int saved = 0;
    try {
        saved = ui::openers().questionEntry(this, code, kmmc.text(QStringLiteral("C2")));
        // After entry the table is requeried to pick up new questions, then relocated on the
        // chosen code so the grid stays on it.
        kmmc.requery();
        kmmc.locate(QStringLiteral("C1"), code, Qt::CaseInsensitive);
        // The total is raised by the number of saved questions without rereading the totals, and
        // is capped at 10000.
        epNum_all->display(int(std::min<qint64>(epNum_all->intValue() + saved, 10000)));
    } catch (const std::exception &e) {
        qWarning("question entry: %s", e.what());
        shell::Dialogs::message(this, QMessageBox::Warning, QStringLiteral("提示"),
                                QStringLiteral("录入试题后出现异常!"));
    }
}

void TFrmkmmc::closeEvent(QCloseEvent *event)
{
    // The chapter table is closed here, and FormShow reopens it if it is inactive when the window
    // is shown again.
    m_dm.Cn1Table_kmmc.close();
    m_dm.Cn1Query1.close();
    ui::ProgramWindow::closeEvent(event);
}

} // namespace practice
