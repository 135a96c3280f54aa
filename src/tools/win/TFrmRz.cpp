#include "tools/win/TFrmRz.h"

#include "bank/domain/ProgramValues.h"
#include "bank/domain/TDM1.h"
#include "platform/shell/Desktop.h"
#include "platform/shell/Modal.h"
#include "tools/StudyLog.h"
#include "tools/win/TFrmConfig.h"
#include "tools/win/ToolStyle.h"
#include "ui/DatasetModel.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace tools {

using bank::pv;

namespace {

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

} // namespace

TFrmRz::TFrmRz(bank::TDM1 &dm, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_dm(dm),
      m_compact(pv().ScreenMode == QLatin1String("800"))
{
    setObjectName(QStringLiteral("FrmRz"));
    setWindowTitle(QStringLiteral("日志"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("tools--TFrmRz { background: %1; border: 1px solid #4a6a8c; }").arg(style::formColour()));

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

    // A light panel under the totals column.
    m_totalsPanel = new QFrame(this);
    m_totalsPanel->setStyleSheet(
        QStringLiteral("QFrame { background: rgba(255,255,255,110); border: 1px solid #9db4cc; border-radius: 6px; }"));
    const QStringList captions = {QStringLiteral("已做习题\n（道次）"), QStringLiteral("做错习题\n（道次）"),
                                  QStringLiteral("综合成绩")};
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
    // A second close button the form keeps switched off.
    SpeedButton2 = style::button(QStringLiteral("SpeedButton2"), QStringLiteral("关闭"), this);
    SpeedButton2->setEnabled(false);
    SpeedButton2->hide();
    connect(SpeedButton1, &QPushButton::clicked, this, &TFrmRz::SpeedButton1Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &QDialog::accept);
    connect(SpeedButton2, &QPushButton::clicked, this, &QDialog::accept);

    FormCreate();
    FormShow();
}

TFrmRz::~TFrmRz()
{
    FormCloseQuery();
}

void TFrmRz::FormCreate()
{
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
    const int others = m_compact ? 66 : 80;
    for (int c = 1; c < m_model->columnCount(); ++c)
        DBGrid1->setColumnWidth(c, others);
    DBGrid1->setColumnWidth(0, 192);
    // The last counter takes what the columns leave, so the grid has no empty strip at its right.
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    m_daysLabel->setText(QStringLiteral("共有 %1 天的学习记录").arg(m_model->rowCount()));
    const LogTotals totals = StudyLogTotals(m_dm);
    epLabel2->setText(QString::number(totals.answers));
    epLabel3->setText(QString::number(totals.wrong));
    epLabel4->setText(totals.score);
}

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
        m_daysLabel->setGeometry(14, 526, 400, 22);
        placeTotals(654, 124);
        SpeedButton1->setGeometry(664, 440, 104, 28);
        SpeedButton3->setGeometry(664, 484, 104, 28);
    } else {
        setFixedSize(934, 611);
        Image1->hide();
        Image2->setGeometry(0, 0, 934, 611);
        DBGrid1->setGeometry(14, 44, 773, 474);
        DBGrid1->setColumnWidth(0, 252);
        m_daysLabel->setGeometry(16, 530, 400, 22);
        placeTotals(799, 121);
        SpeedButton1->setGeometry(806, 520, 108, 28);
        SpeedButton3->setGeometry(806, 562, 108, 28);
    }
    shell::Desktop::centre(this);
    if (m_model->rowCount() > 0)
        DBGrid1->selectRow(0);
}

void TFrmRz::SpeedButton1Click()
{
    pv().ConfigLayout = 0;
    shell::openModal<TFrmConfig>(shell::Cursor::Unchanged, m_dm, this);
}

void TFrmRz::FormCloseQuery()
{
    if (m_closed)
        return;
    m_closed = true;
    DBGrid1->setModel(nullptr);
    CloseStudyLog(m_dm);
}

void TFrmRz::done(int result)
{
    FormCloseQuery();
    QDialog::done(result);
}

} // namespace tools
