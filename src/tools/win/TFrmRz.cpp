/*
 * Shows the study log: the log table is opened and bound through a dataset model to a read-only
 * grid, with the totals over all days in a panel beside it. The constructor builds the widgets;
 * FormCreate then fills the model and totals, and FormShow places everything for the compact or
 * the large layout. The analysis page is read from the database the first time ShowAnalysis is
 * asked to show it, and after that it only swaps places with the grid. FormCloseQuery runs from
 * both done and the destructor, but m_closed lets it detach the model and close the log only once.
 */
#include "tools/win/TFrmRz.h"

#include "bank/domain/ProgramValues.h"
#include "bank/domain/TDM1.h"
#include "platform/shell/Desktop.h"
#include "platform/shell/Modal.h"
#include "platform/shell/WaitCursor.h"
#include "study/AnswerAnalysis.h"
#include "tools/StudyLog.h"
#include "tools/win/TFrmConfig.h"
#include "tools/win/ToolStyle.h"
#include "ui/DatasetModel.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

namespace tools {

using bank::pv;

namespace {

// A large bold dark-red centred label for one total; "99999" is only its starting text, which
// FormCreate replaces.
QLabel *valueLabel(const QString &name, QWidget *parent)
{
    QLabel *l = style::label(name, QStringLiteral("99999"), parent);
    QFont f = l->font();
    f.setPixelSize(22);
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("background: transparent; color: #8b1a10;"));
    return l;
}

// Each item is owned by m_analysis once it is passed to setItem.
QTableWidgetItem *cell(const QString &text, Qt::Alignment alignment = Qt::AlignCenter)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    return item;
}

// Turns a share in 0..1 into a percent with one decimal, e.g. 0.8567 gives "85.7%".
QString percent(double share)
{
    return QString::number(share * 100, 'f', 1) + QStringLiteral("%");
}

} // namespace

// m_compact is read once here from the screen mode, so a later change of that setting does not
// move an open dialog.
TFrmRz::TFrmRz(bank::TDM1 &dm, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_dm(dm),
      m_compact(pv().Screen == bank::ScreenMode::Compact)
{
    setObjectName(QStringLiteral("FrmRz"));
    setWindowTitle(QStringLiteral("日志"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("tools--TFrmRz { background: %1; border: 1px solid #4a6a8c; }").arg(style::formColour()));

    // Both backgrounds are built; FormShow hides the one that does not match m_compact.
    Image1 = style::picture(QStringLiteral("Image1"), QStringLiteral("rz_back800.bmp"), this);
    Image2 = style::picture(QStringLiteral("Image2"), QStringLiteral("rz_back1024.bmp"), this);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    DBGrid1->setStyleSheet(QStringLiteral(
        "QTableView { background: white; alternate-background-color: #eef4fa; gridline-color: #c3d2e2;"
        " selection-background-color: #3a6ea5; selection-color: white; border: 1px solid #6f8fb0; }"
        "QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f8fc, stop:1 #cddcec);"
        " color: #10263d; border: 0; border-right: 1px solid #a9bdd2; border-bottom: 1px solid #8ea7c2;"
        " padding: 3px; }"));

    // The analysis table takes DBGrid1's stylesheet and, in FormShow, its geometry, and stays
    // hidden until SpeedButton4 first shows it.
    m_analysis = new QTableWidget(this);
    m_analysis->setObjectName(QStringLiteral("m_analysis"));
    m_analysis->setColumnCount(5);
    m_analysis->setHorizontalHeaderLabels({QStringLiteral("题型 / 章节"), QStringLiteral("答题道次"),
                                           QStringLiteral("正确率"), QStringLiteral("超时比例"),
                                           QStringLiteral("用时中位数")});
    m_analysis->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_analysis->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_analysis->setSelectionMode(QAbstractItemView::SingleSelection);
    m_analysis->verticalHeader()->hide();
    m_analysis->verticalHeader()->setDefaultSectionSize(22);
    m_analysis->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_analysis->horizontalHeader()->setHighlightSections(false);
    m_analysis->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_analysis->setStyleSheet(DBGrid1->styleSheet());
    m_analysis->hide();

    // A light panel under the totals column.
    m_totalsPanel = new QFrame(this);
    m_totalsPanel->setStyleSheet(
        QStringLiteral("QFrame { background: rgba(255,255,255,110); border: 1px solid #9db4cc; border-radius: 6px; }"));
    const QStringList captions = {QStringLiteral("已做习题\n（道次）"), QStringLiteral("做错习题\n（道次）"),
                                  QStringLiteral("综合成绩")};
    // The captions go into m_captions in the same order as epLabel2..epLabel4, so placeTotals can
    // pair them by index.
    for (const QString &caption : captions) {
        QLabel *l = style::label(QString(), caption, this);
        l->setAlignment(Qt::AlignCenter);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        m_captions << l;
    }
    epLabel2 = valueLabel(QStringLiteral("epLabel2"), this);
    epLabel3 = valueLabel(QStringLiteral("epLabel3"), this);
    epLabel4 = valueLabel(QStringLiteral("epLabel4"), this);
    m_daysLabel = style::label(QStringLiteral("daysLabel"), QString(), this);

    SpeedButton1 = style::button(QStringLiteral("SpeedButton1"), QStringLiteral("设置"), this);
    SpeedButton3 = style::button(QStringLiteral("SpeedButton3"), QStringLiteral("关闭"), this);
    SpeedButton4 = style::button(QStringLiteral("SpeedButton4"), QStringLiteral("答题分析"), this);
    SpeedButton4->setToolTip(QStringLiteral("按题型和章节统计正确率、超时比例和用时"));
    // A second close button the form keeps switched off.
    SpeedButton2 = style::button(QStringLiteral("SpeedButton2"), QStringLiteral("关闭"), this);
    SpeedButton2->setEnabled(false);
    SpeedButton2->hide();
    connect(SpeedButton1, &QPushButton::clicked, this, &TFrmRz::SpeedButton1Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &QDialog::accept);
    // One button toggles the pages: it shows the analysis while the analysis is hidden, and the
    // days otherwise.
    connect(SpeedButton4, &QPushButton::clicked, this, [this] { ShowAnalysis(m_analysis->isHidden()); });
    connect(SpeedButton2, &QPushButton::clicked, this, &QDialog::accept);

    // FormCreate has to run before FormShow, because FormShow reads m_model's row count to select
    // the first row.
    FormCreate();
    FormShow();
}

TFrmRz::~TFrmRz()
{
    // Also covers a dialog destroyed without done; if done already ran, m_closed turns this call
    // into a no-op.
    FormCloseQuery();
}

void TFrmRz::FormCreate()
{
    // The log must be open before the model is built over m_dm.Cn1Table_rz.
    OpenStudyLog(m_dm);
    m_model =
        new ui::DatasetModel(&m_dm.Cn1Table_rz,
                             {{QStringLiteral("A1"), QStringLiteral("日期"), Qt::AlignCenter},
                              {QStringLiteral("B1"), QStringLiteral("做过题数"), Qt::AlignCenter},
                              {QStringLiteral("B2"), QStringLiteral("做错题数"), Qt::AlignCenter},
                              {QStringLiteral("A2"), QStringLiteral("做过道次"), Qt::AlignCenter},
                              {QStringLiteral("A3"), QStringLiteral("做错道次"), Qt::AlignCenter},
                              {QStringLiteral("D1"), QStringLiteral("总用时"), Qt::AlignRight | Qt::AlignVCenter},
                              {QStringLiteral("A4"), QStringLiteral("平均成绩"), Qt::AlignRight | Qt::AlignVCenter}},
                             this);
    DBGrid1->setModel(m_model);
    // The counter columns are 66 px wide compact or 80 px large; column 0 gets 192 here, and
    // FormShow then sets it to 198 or 252 by layout.
    const int others = m_compact ? 66 : 80;
    for (int c = 1; c < m_model->columnCount(); ++c)
        DBGrid1->setColumnWidth(c, others);
    DBGrid1->setColumnWidth(0, 192);
    // The last counter takes what the columns leave, so the grid has no empty strip at its right.
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    // The model has one row per day, so its row count is the number of days.
    m_daysLabel->setText(QStringLiteral("共有 %1 天的学习记录").arg(m_model->rowCount()));
    const LogTotals totals = StudyLogTotals(m_dm);
    epLabel2->setText(QString::number(totals.answers));
    epLabel3->setText(QString::number(totals.wrong));
    epLabel4->setText(totals.score);
}

// The panel spans y 44..404; the three caption/value pairs start at y 66, 178 and 290 (66 +
// i*112), each value 44 px under its caption and inset 8 px on both sides, e.g. compact left 654,
// width 124 puts the values at x 662, width 108.
void TFrmRz::placeTotals(int left, int width)
{
    m_totalsPanel->setGeometry(left, 44, width, 360);
    QLabel *values[] = {epLabel2, epLabel3, epLabel4};
    for (int i = 0; i < 3; ++i) {
        const int top = 66 + i * 112;
        m_captions[i]->setGeometry(left, top, width, 40);
        values[i]->setGeometry(left + 8, top + 44, width - 16, 40);
    }
}

void TFrmRz::FormShow()
{
    if (m_compact) {
        setFixedSize(790, 560);
        Image2->hide();
        Image1->setGeometry(0, 0, 790, 560);
        DBGrid1->setGeometry(12, 44, 630, 474);
        DBGrid1->setColumnWidth(0, 198);
        // Set after DBGrid1 is placed, so the two pages swap in exactly the same rectangle.
        m_analysis->setGeometry(DBGrid1->geometry());
        m_daysLabel->setGeometry(14, 526, 400, 22);
        placeTotals(654, 124);
        SpeedButton4->setGeometry(664, 418, 104, 28);
        SpeedButton1->setGeometry(664, 456, 104, 28);
        SpeedButton3->setGeometry(664, 494, 104, 28);
    } else {
        setFixedSize(934, 611);
        Image1->hide();
        Image2->setGeometry(0, 0, 934, 611);
        DBGrid1->setGeometry(14, 44, 773, 474);
        DBGrid1->setColumnWidth(0, 252);
        m_analysis->setGeometry(DBGrid1->geometry());
        m_daysLabel->setGeometry(16, 530, 400, 22);
        placeTotals(799, 121);
        SpeedButton4->setGeometry(806, 478, 108, 28);
        SpeedButton1->setGeometry(806, 520, 108, 28);
        SpeedButton3->setGeometry(806, 562, 108, 28);
    }
    shell::Desktop::centre(this);
    // An empty log leaves the grid with no selection.
    if (m_model->rowCount() > 0)
        DBGrid1->selectRow(0);
}

void TFrmRz::ShowAnalysis(bool analysis)
{
    // The stats are read only the first time the analysis is shown; m_analysisRead is set before
    // the read, so a failed read is only logged and is not retried on later toggles.
    if (analysis && !m_analysisRead) {
        m_analysisRead = true;
        study::AnswerStats stats;
        try {
            // The wait cursor lasts only for the database read.
            shell::WaitCursor wait;
            stats = study::ReadAnswerStats(m_dm.ADOCn1);
        } catch (const std::exception &e) {
            qWarning("answer analysis: %s", e.what());
        }
        m_analysis->setRowCount(0);
        QFont bold = m_analysis->font();
        bold.setBold(true);
        // Appends a bold heading row spanning every column, then one row per group whose name is
        // indented by two spaces.
        const auto section = [&](const QString &title, const std::vector<study::AnswerGroup> &groups) {
            const int heading = m_analysis->rowCount();
            m_analysis->insertRow(heading);
            QTableWidgetItem *item = cell(title, Qt::AlignLeft | Qt::AlignVCenter);
            item->setFont(bold);
            item->setBackground(QColor(0xdd, 0xe8, 0xf3));
            m_analysis->setItem(heading, 0, item);
            m_analysis->setSpan(heading, 0, 1, m_analysis->columnCount());
            for (const study::AnswerGroup &g : groups) {
                const int row = m_analysis->rowCount();
                m_analysis->insertRow(row);
                m_analysis->setItem(row, 0, cell(QStringLiteral("  ") + g.name, Qt::AlignLeft | Qt::AlignVCenter));
                m_analysis->setItem(row, 1, cell(QString::number(g.answers)));
                QTableWidgetItem *accuracy = cell(percent(g.accuracy()));
                // Accuracy under 60% is shown in red, e.g. 0.55 shows as a red "55.0%".
                if (g.accuracy() < 0.6)
                    accuracy->setForeground(QColor(0xc0, 0x39, 0x2b));
                m_analysis->setItem(row, 2, accuracy);
                // Answers from before the history have no time.
                m_analysis->setItem(row, 3, cell(g.timed ? percent(g.overTimeShare()) : QStringLiteral("—")));
                // Untimed groups show a dash for both the over-time share and the median.
                m_analysis->setItem(row, 4,
                                    cell(g.timed ? QStringLiteral("%1 秒").arg(g.medianSeconds) : QStringLiteral("—")));
            }
        };
        // Without any type groups only a "no records" heading is shown, and the chapter groups are
        // not listed.
        if (stats.byType.empty()) {
            section(QStringLiteral("还没有答题记录"), {});
        } else {
            section(QStringLiteral("按题型"), stats.byType);
            section(QStringLiteral("按章节"), stats.byChapter);
        }
        // Column 0 stretches, as set in the constructor; the four figure columns get a fixed 90 or
        // 110 px.
        for (int c = 1; c < m_analysis->columnCount(); ++c)
            m_analysis->setColumnWidth(c, m_compact ? 90 : 110);
    }
    // Both directions swap the grid and the day count with the analysis and change the button's
    // caption to name the other page.
    m_analysis->setVisible(analysis);
    DBGrid1->setVisible(!analysis);
    m_daysLabel->setVisible(!analysis);
    SpeedButton4->setText(analysis ? QStringLiteral("每日记录") : QStringLiteral("答题分析"));
}

void TFrmRz::SpeedButton1Click()
{
    // Opens the settings dialog modally in its music layout, with this dialog as its parent.
    shell::openModal<TFrmConfig>(shell::Cursor::Unchanged, m_dm, ui::SettingsLayout::Music, this);
}

void TFrmRz::FormCloseQuery()
{
    if (m_closed)
        return;
    m_closed = true;
    // The model is detached first, so the grid no longer refers to the table once the log is
    // closed.
    DBGrid1->setModel(nullptr);
    CloseStudyLog(m_dm);
}

void TFrmRz::done(int result)
{
    // The log is closed before QDialog::done hides the dialog and sets its result.
    FormCloseQuery();
    QDialog::done(result);
}

} // namespace tools
