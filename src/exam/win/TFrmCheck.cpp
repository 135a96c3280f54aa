/*
 * Lists the stored mock-exam papers of Cn1Table_cj with their name, score and time used, beside
 * counters of exams, passes and average score, and lets a paper be reviewed or deleted. FormShow
 * reopens the list unfiltered and sorted by A3_1 descending and rereads the counters on each
 * program-driven show and after a delete. selectRow moves the dataset to the grid's current row
 * before either action reads its fields. On closing, or on destruction without a close,
 * FormCloseQuery clears the filter and closes Cn1Table_cj and Cn1Query1.
 */
#include "exam/win/TFrmCheck.h"

#include "bank/domain/ProgramValues.h"
#include "bank/domain/TDM1.h"
#include "bank/engine/Dataset.h"
#include "exam/ExamSettings.h"
#include "exam/History.h"
#include "exam/PaperStore.h"
#include "exam/TypeHeadings.h"
#include "exam/win/MockExam.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/WaitCursor.h"
#include "ui/DatasetModel.h"
#include "ui/Style.h"
#include "ui/WindowOpeners.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLCDNumber>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace exam {

TFrmCheck::TFrmCheck(bank::TDM1 &dm, QWidget *parent)
    : ui::ProgramWindow(QStringLiteral("FrmCheck"), QStringLiteral("查阅试卷"), QSize(780, 540), QSize(760, 479),
                        parent),
      m_dm(dm)
{
    const bool compact = this->compact();
    auto *body = new QGridLayout;
    body->setContentsMargins(0, 2, 0, 0);
    body->setHorizontalSpacing(10);
    body->setVerticalSpacing(8);
    this->body()->addLayout(body, 1);

    QFrame *papers =
        ui::board(this, QStringLiteral("paperBoard"), QStringLiteral("paperHeading"), QStringLiteral("模拟考试试卷"));
    DBGrid1 = new QTableView(papers);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_model = new ui::DatasetModel(&dm.Cn1Table_cj,
                                   {{QStringLiteral("A3"), QStringLiteral("试卷名称")},
                                    {QStringLiteral("A6"), QStringLiteral("成绩"), Qt::AlignCenter},
                                    {QStringLiteral("D2"), QStringLiteral("用时"), Qt::AlignCenter}},
                                   this);
    // Scores show as the marks add up: 92.5, 60.
    m_model->setDecorator([](int, int column, int role, const QVariant &value) -> QVariant {
        // Only the display text of the score column is replaced, and a null score is left alone;
        // every other cell gets an empty QVariant from the decorator.
        if (column == 1 && role == Qt::DisplayRole && !value.isNull())
            return ShortestNumber(value.toDouble());
        return QVariant();
    });
    DBGrid1->setModel(m_model);
    ui::setUpGrid(DBGrid1, compact);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    papers->layout()->addWidget(DBGrid1);
    // The paper board spans both grid rows of column 0 and takes the spare width; the side board
    // and the buttons share column 1.
    body->addWidget(papers, 0, 0, 2, 1);
    body->setColumnStretch(0, 1);

    QFrame *side =
        ui::board(this, QStringLiteral("sideBoard"), QStringLiteral("sideHeading"), QStringLiteral("成绩统计"));
    side->setFixedWidth(compact ? 150 : 170);
    auto *sideLayout = static_cast<QVBoxLayout *>(side->layout());
    const auto heading = [side, sideLayout](const QString &name, const QString &text) {
        QLabel *l = ui::label(side, name, text);
        l->setStyleSheet(QStringLiteral("color: #333;"));
        sideLayout->addWidget(l);
    };
    heading(QStringLiteral("Label1"), QStringLiteral("考试次数"));
    epNumPanel1 = ui::numberPanel(side, QStringLiteral("epNumPanel1"), 3);
    sideLayout->addWidget(epNumPanel1);
    heading(QStringLiteral("Label2"), QStringLiteral("及格次数"));
    epNumPanel2 = ui::numberPanel(side, QStringLiteral("epNumPanel2"), 3);
    sideLayout->addWidget(epNumPanel2);
    heading(QStringLiteral("Label3"), QStringLiteral("平均成绩"));
    epNumPanel3 = ui::numberPanel(side, QStringLiteral("epNumPanel3"), 3);
    sideLayout->addWidget(epNumPanel3);
    Lbtip = ui::label(side, QStringLiteral("Lbtip"));
    Lbtip->setWordWrap(true);
    Lbtip->setStyleSheet(QStringLiteral("color: #b02418;"));
    sideLayout->addSpacing(6);
    sideLayout->addWidget(Lbtip);
    sideLayout->addStretch();
    body->addWidget(side, 0, 1);

    auto *buttons = new QGridLayout;
    buttons->setSpacing(6);
    SpeedButton2 = ui::textButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("查阅"));
    SpeedButton4 = ui::textButton(this, QStringLiteral("SpeedButton4"), QStringLiteral("删除"));
    SpeedButton1 = ui::textButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("设置"));
    SpeedButton3 = ui::textButton(this, QStringLiteral("SpeedButton3"), QStringLiteral("关闭"));
    const QList<QPushButton *> all = {SpeedButton2, SpeedButton4, SpeedButton1, SpeedButton3};
    // i / 2 and i % 2 lay the buttons two by two: 查阅 and 删除 on the first row, 设置 and 关闭 on the
    // second.
    for (int i = 0; i < all.size(); ++i) {
        all[i]->setMinimumHeight(compact ? 26 : 30);
        buttons->addWidget(all[i], i / 2, i % 2);
    }
    body->addLayout(buttons, 1, 1);

    connect(SpeedButton2, &QPushButton::clicked, this, &TFrmCheck::epEfTrBtn1Click);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFrmCheck::epEfTrBtn1Click);
    connect(SpeedButton4, &QPushButton::clicked, this, &TFrmCheck::SpeedButton4Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFrmCheck::SpeedButton1Click);
    // SpeedButton1Click checks the same settings opener again before calling it.
    ui::greyWithoutHook(SpeedButton1, ui::openers().settings);
    connect(SpeedButton3, &QPushButton::clicked, this, &QWidget::close);
}

TFrmCheck::~TFrmCheck()
{
    // A window destroyed without a close event still closes its datasets; m_closed keeps this from
    // running again after closeEvent.
    if (!m_closed)
        FormCloseQuery();
}

void TFrmCheck::showEvent(QShowEvent *event)
{
    ui::ProgramWindow::showEvent(event);
    // Spontaneous shows, such as restoring from minimised, come from the window system and skip
    // the reload.
    if (!event->spontaneous())
        FormShow();
}

void TFrmCheck::FormShow()
{
    shell::WaitCursor wait;
    for (QLCDNumber *panel : {epNumPanel1, epNumPanel2, epNumPanel3})
        panel->display(0);
    Lbtip->setText(KeepThresholdNote(ReadExamSettings(m_dm).leastMark));
    bank::Dataset &list = m_dm.Cn1Table_cj;
    if (!list.active())
        list.open();
    // Filter and sort are reset on every showing, so the grid lists all papers whatever state an
    // earlier user left on the dataset.
    list.setFiltered(false);
    list.setFilter(QString());
    list.setSort(QStringLiteral("A3_1 DESC"));
    // The counters are read for the subject in ProgramValues, while the list itself is not
    // filtered by subject.
    const HistoryCounters counters = ReadHistoryCounters(m_dm, bank::pv().subject());
    // Each counter is capped to three digits: 1234 exams show as 999.
    epNumPanel1->display(std::min(counters.exams, 999));
    epNumPanel2->display(std::min(counters.passes, 999));
    epNumPanel3->display(std::min(counters.average, 999));

    const bool compact = this->compact();
    DBGrid1->setColumnWidth(0, compact ? 310 : 388);
    DBGrid1->setColumnWidth(1, compact ? 65 : 80);
    DBGrid1->setColumnWidth(2, compact ? 65 : 80);
    // With rows, the dataset and the grid both start on the first record, so 查阅 or 删除 right away
    // acts on it; an empty list leaves no selection and selectRow then returns false.
    if (!list.isEmpty()) {
        list.first();
        DBGrid1->selectRow(0);
    }
    DBGrid1->setFocus();
}

bool TFrmCheck::selectRow()
{
    bank::Dataset &list = m_dm.Cn1Table_cj;
    // The grid's row is 0-based and the record number 1-based: grid row 0 is record 1, row 4 is
    // record 5. No current index gives row -1 and false.
    const int row = DBGrid1->currentIndex().row();
    if (!list.active() || list.isEmpty() || row < 0 || row >= list.recordCount())
        return false;
    list.setRecNo(row + 1);
    return true;
}

void TFrmCheck::epEfTrBtn1Click()
{
    if (!selectRow())
        return;
    bank::Dataset &list = m_dm.Cn1Table_cj;
    // A1 is trimmed because it is passed on as the paper's table name; A3, D2 and A6 supply the
    // title, time used and score that ReviewPaper takes.
    const QString table = list.text(QStringLiteral("A1")).trimmed();
    const QString title = list.text(QStringLiteral("A3"));
    const QString timeUsed = list.text(QStringLiteral("D2"));
    const double score = list.value(QStringLiteral("A6")).toDouble();
    // Showing again afterwards counts everything anew: the review may have removed the paper.
    stepAsideWhile([&] { ReviewPaper(m_dm, table, title, score, timeUsed, parentWidget()); });
}

void TFrmCheck::SpeedButton1Click()
{
    if (ui::openers().settings)
        ui::openers().settings(this, ui::SettingsLayout::Music);
}

void TFrmCheck::SpeedButton4Click()
{
    if (!selectRow())
        return;
    // Anything but Ok, including closing the box, leaves the paper in place.
    if (shell::Dialogs::message(this, QMessageBox::Question, QStringLiteral("提示"),
                                QStringLiteral("即将删除试卷，要继续么？"),
                                QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    const QString table = m_dm.Cn1Table_cj.text(QStringLiteral("A1")).trimmed();
    try {
        // A failure is logged and reported, and FormShow below still runs, so the grid and
        // counters show whatever the bank now holds.
        RemovePaper(m_dm, table);
    } catch (const std::exception &e) {
        qWarning("history delete: %s", e.what());
        shell::Dialogs::message(this, QMessageBox::Warning, QStringLiteral("提示"),
                                QStringLiteral("删除试卷时发生错误，试卷没有删除。"));
    }
    // The counters follow the list at once rather than at the next showing.
    FormShow();
}

void TFrmCheck::closeEvent(QCloseEvent *event)
{
    FormCloseQuery();
    ui::ProgramWindow::closeEvent(event);
}

void TFrmCheck::FormCloseQuery()
{
    m_closed = true;
    // Clearing the filter before closing leaves Cn1Table_cj unfiltered for its next user.
    m_dm.Cn1Table_cj.setFiltered(false);
    m_dm.Cn1Table_cj.setFilter(QString());
    m_dm.Cn1Table_cj.close();
    m_dm.Cn1Query1.close();
}

} // namespace exam
