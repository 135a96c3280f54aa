/*
 * Shows score charts: the chapter rows are loaded once and built into three charts, each a page of
 * a stacked widget, and the radio groups and check boxes restyle whichever page is shown. The page
 * index is the ChartKind value, so the order in which FormShow adds the pages must match that
 * enum. The style controls act only on shownChart(), and switching the kind resets them to their
 * defaults. Printing and saving both render the shown view; the printer comes from the replaceable
 * PrinterSource, or else from the system. FormCloseQuery closes ADOQ_kmmc once, from done or from
 * the destructor.
 */
#include "tools/win/Tfrmchart.h"

#include "bank/domain/ProgramValues.h"
#include "bank/domain/TDM1.h"
#include "platform/shell/Desktop.h"
#include "platform/shell/Dialogs.h"
#include "platform/shell/Modal.h"
#include "platform/shell/WaitCursor.h"
#include "tools/win/ScoreChart.h"
#include "tools/win/TFrmConfig.h"
#include "tools/win/ToolStyle.h"
#include "ui/TFrmDlg.h"

#include <QButtonGroup>
#include <QChartView>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardPaths>

namespace tools {

using bank::pv;

namespace {

// A function-local static, shared by every Tfrmchart and empty until setPrinterSource fills it.
Tfrmchart::PrinterSource &printerSource()
{
    static Tfrmchart::PrinterSource source;
    return source;
}

// Gives null when no printer is installed; otherwise the default printer, or the first available
// one when there is no default.
std::unique_ptr<QPrinter> systemPrinter()
{
    if (QPrinterInfo::availablePrinters().isEmpty())
        return nullptr;
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        info = QPrinterInfo::availablePrinters().first();
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

// Each radio's id is its item's index; the radios get no geometry here, since layOut places them.
QGroupBox *choiceGroup(const QString &name, const QString &caption, const QStringList &items, QButtonGroup *&group,
                       QWidget *parent)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items[i], box);
        group->addButton(radio, i);
    }
    return box;
}

// Starts checked, matching the depth and marks FormShow turns on for every chart.
QCheckBox *checkBox(const QString &name, const QString &caption, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setChecked(true);
    return box;
}

QChartView *chartView(const QString &name, ScoreChart *chart, QWidget *parent)
{
    auto *view = new QChartView(chart, parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    return view;
}

} // namespace

Tfrmchart::Tfrmchart(bank::TDM1 &dm, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_dm(dm),
      m_compact(pv().Screen == bank::ScreenMode::Compact)
{
    setObjectName(QStringLiteral("frmchart"));
    setWindowTitle(QStringLiteral("成绩统计图"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("tools--Tfrmchart { background: %1; border: 1px solid #4a6a8c; }").arg(style::formColour()) +
        style::controlsSheet());
    // Only the background that matches the layout is loaded.
    m_back =
        style::picture(QStringLiteral("Image1"),
                       m_compact ? QStringLiteral("chart_back800.bmp") : QStringLiteral("chart_back1024.bmp"), this);

    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    Notebook1->setStyleSheet(QStringLiteral("QStackedWidget { border: 1px solid #6f8fb0; background: white; }"));

    RadioGroup1 = choiceGroup(QStringLiteral("RadioGroup1"), QStringLiteral("统计图类型"),
                              {QStringLiteral("习题分布"), QStringLiteral("频度统计"), QStringLiteral("进度统计")},
                              m_chartKinds, this);
    RadioGroup2 =
        choiceGroup(QStringLiteral("RadioGroup2"), QStringLiteral("图例位置"),
                    {QStringLiteral("上方"), QStringLiteral("下方"), QStringLiteral("左侧"), QStringLiteral("右侧")},
                    m_legendSides, this);
    GroupBox1 = new QGroupBox(QStringLiteral("显示风格"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    CheckBox1 = checkBox(QStringLiteral("CheckBox1"), QStringLiteral("立体显示"), GroupBox1);
    CheckBox2 = checkBox(QStringLiteral("CheckBox2"), QStringLiteral("显示图例"), GroupBox1);
    CheckBox3 = checkBox(QStringLiteral("CheckBox3"), QStringLiteral("显示标签"), GroupBox1);
    epEfTrBtn1 = style::button(QStringLiteral("epEfTrBtn1"), QStringLiteral("设置"), this);
    epFocusButton1 = style::button(QStringLiteral("epFocusButton1"), QStringLiteral("打印"), this);
    epFocusButton3 = style::button(QStringLiteral("epFocusButton3"), QStringLiteral("存为..."), this);
    epFocusButton2 = style::button(QStringLiteral("epFocusButton2"), QStringLiteral("关闭"), this);
    // These are checked, and FormShow runs, before any connection is made, so none of the handlers
    // run during setup.
    m_chartKinds->button(1)->setChecked(true);
    m_legendSides->button(0)->setChecked(true);

    FormShow();

    connect(m_chartKinds, &QButtonGroup::idClicked, this, &Tfrmchart::RadioGroup1Click);
    // idToggled fires for the button turned off as well as the one turned on, so the on test gives
    // one call per change.
    connect(m_legendSides, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            RadioGroup2Click();
    });
    // toggled fires for changes made in code too, so the resets in RadioGroup1Click restyle the
    // chart still shown.
    connect(CheckBox1, &QCheckBox::toggled, this, &Tfrmchart::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::toggled, this, &Tfrmchart::CheckBox2Click);
    connect(CheckBox3, &QCheckBox::toggled, this, &Tfrmchart::CheckBox3Click);
    connect(epFocusButton1, &QPushButton::clicked, this, &Tfrmchart::epFocusButton1Click);
    connect(epFocusButton3, &QPushButton::clicked, this, &Tfrmchart::epFocusButton3Click);
    connect(epFocusButton2, &QPushButton::clicked, this, &QDialog::accept);
    connect(epEfTrBtn1, &QPushButton::clicked, this, &Tfrmchart::epEfTrBtn1Click);
}

Tfrmchart::~Tfrmchart()
{
    FormCloseQuery();
}

void Tfrmchart::FormShow()
{
    const shell::WaitCursor wait;
    const QList<ChapterRow> rows = LoadChartRows(m_dm);
    // Pages go in as Frequency, Distribution, Progress, the order setCurrentIndex(int(kind))
    // assumes.
    DBChart1 = chartView(QStringLiteral("DBChart1"), new ScoreChart(BuildChart(ChartKind::Frequency, rows)), Notebook1);
    DBChart2 =
        chartView(QStringLiteral("DBChart2"), new ScoreChart(BuildChart(ChartKind::Distribution, rows)), Notebook1);
    DBChart3 = chartView(QStringLiteral("DBChart3"), new ScoreChart(BuildChart(ChartKind::Progress, rows)), Notebook1);
    // Every chart starts in 3D with marks shown, matching the check boxes' initial state.
    for (QChartView *view : {DBChart1, DBChart2, DBChart3}) {
        auto *chart = static_cast<ScoreChart *>(view->chart());
        chart->setDepth(true);
        chart->setMarksShown(true);
        Notebook1->addWidget(view);
    }
    // The total labels are children of the distribution view, so they show only on that page.
    totalCaption = style::label(QStringLiteral("Label1"), QStringLiteral("习题总数:"), DBChart2);
    totalValue = style::label(QStringLiteral("Label2"), QStringLiteral("0"), DBChart2);
    for (QLabel *l : {totalCaption, totalValue}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    totalValue->setStyleSheet(QStringLiteral("background: transparent; color: #8b1a10;"));
    // layOut calls placeTotal, so the total labels must exist first.
    layOut();
    Notebook1->setCurrentIndex(int(ChartKind::Frequency));
}

void Tfrmchart::layOut()
{
    QRadioButton *kinds[] = {chartChoice(0), chartChoice(1), chartChoice(2)};
    QRadioButton *sides[] = {legendChoice(0), legendChoice(1), legendChoice(2), legendChoice(3)};
    QCheckBox *checks[] = {CheckBox1, CheckBox2, CheckBox3};
    QPushButton *buttons[] = {epEfTrBtn1, epFocusButton1, epFocusButton3, epFocusButton2};
    if (m_compact) {
        // Within an 800 x 600 screen: the chart above, the controls in a row below it.
        setFixedSize(790, 472);
        Notebook1->setGeometry(6, 34, 778, 330);
        RadioGroup1->setGeometry(6, 368, 150, 98);
        for (int i = 0; i < 3; ++i)
            kinds[i]->setGeometry(14, 20 + i * 25, 130, 22);
        RadioGroup2->setGeometry(162, 368, 170, 98);
        // The compact legend choices form a 2 x 2 grid: top (14,26), bottom (14,60), left (92,26),
        // right (92,60).
        for (int i = 0; i < 4; ++i)
            sides[i]->setGeometry(14 + (i / 2) * 78, 26 + (i % 2) * 34, 76, 22);
        GroupBox1->setGeometry(338, 368, 150, 98);
        for (int i = 0; i < 3; ++i)
            checks[i]->setGeometry(14, 20 + i * 25, 130, 22);
        // The compact buttons form a 2 x 2 grid from (504,380), 142 px apart across and 42 px
        // down.
        for (int i = 0; i < 4; ++i)
            buttons[i]->setGeometry(504 + (i % 2) * 142, 380 + (i / 2) * 42, 130, 30);
    } else {
        // The chart fills the window; the controls stand in a column on the right.
        setFixedSize(934, 600);
        Notebook1->setGeometry(8, 34, 783, 559);
        RadioGroup1->setGeometry(800, 38, 126, 104);
        for (int i = 0; i < 3; ++i)
            kinds[i]->setGeometry(14, 22 + i * 26, 108, 22);
        RadioGroup2->setGeometry(800, 150, 126, 130);
        for (int i = 0; i < 4; ++i)
            sides[i]->setGeometry(14, 22 + i * 26, 108, 22);
        GroupBox1->setGeometry(800, 288, 126, 104);
        for (int i = 0; i < 3; ++i)
            checks[i]->setGeometry(14, 22 + i * 26, 108, 22);
        for (int i = 0; i < 4; ++i)
            buttons[i]->setGeometry(808, 410 + i * 40, 110, 30);
    }
    // The background covers the whole fixed size and is lowered beneath every other child.
    m_back->setGeometry(0, 0, width(), height());
    m_back->lower();
    placeTotal();
    shell::Desktop::centre(this);
}

void Tfrmchart::placeTotal()
{
    // In the band the pie chart leaves at its foot, at the left, whatever side its legend takes.
    const int top = Notebook1->height() - ScoreChart::kTotalBand + 2;
    // For example, compact: top = 330 - kTotalBand + 2.
    totalCaption->setGeometry(16, top, 80, 22);
    totalValue->setGeometry(96, top, 120, 22);
}

QRadioButton *Tfrmchart::chartChoice(int index) const
{
    // choiceGroup only ever adds QRadioButtons, so the cast holds.
    return static_cast<QRadioButton *>(m_chartKinds->button(index));
}

QRadioButton *Tfrmchart::legendChoice(int index) const
{
    return static_cast<QRadioButton *>(m_legendSides->button(index));
}

QChartView *Tfrmchart::shownView() const
{
    // Every page is a QChartView holding a ScoreChart, as FormShow builds them, so these casts
    // hold.
    return static_cast<QChartView *>(Notebook1->currentWidget());
}

ScoreChart *Tfrmchart::shownChart() const
{
    return static_cast<ScoreChart *>(shownView()->chart());
}

void Tfrmchart::RadioGroup1Click()
{
    // The style returns to its defaults on the chart still shown, so every chart is entered in its default style.
    legendChoice(0)->setChecked(true);
    CheckBox1->setChecked(true);
    CheckBox2->setChecked(true);
    CheckBox3->setChecked(true);
    // The total is refreshed only when the distribution page is chosen; until then it shows "0".
    const ChartKind kind = ChartKindOfChoice(m_chartKinds->checkedId());
    if (kind == ChartKind::Distribution)
        totalValue->setText(QString::number(ChartQuestionTotal(m_dm)));
    Notebook1->setCurrentIndex(int(kind));
}

void Tfrmchart::RadioGroup2Click()
{
    static const Qt::Alignment sides[] = {Qt::AlignTop, Qt::AlignBottom, Qt::AlignLeft, Qt::AlignRight};
    // The clamp keeps the index in range if checkedId gives -1.
    const int id = std::clamp(m_legendSides->checkedId(), 0, 3);
    shownChart()->setLegendSide(sides[id]);
    placeTotal();
}

void Tfrmchart::CheckBox1Click()
{
    shownChart()->setDepth(CheckBox1->isChecked());
}

void Tfrmchart::CheckBox2Click()
{
    // The legend-side group is disabled while the legend is hidden.
    RadioGroup2->setEnabled(CheckBox2->isChecked());
    shownChart()->setLegendShown(CheckBox2->isChecked());
    placeTotal();
}

void Tfrmchart::CheckBox3Click()
{
    shownChart()->setMarksShown(CheckBox3->isChecked());
}

void Tfrmchart::setPrinterSource(PrinterSource source)
{
    // Replacing the source affects every chart dialog opened afterwards.
    printerSource() = std::move(source);
}

void Tfrmchart::epFocusButton1Click()
{
    // An installed source takes precedence over the system printer.
    std::unique_ptr<QPrinter> printer = printerSource() ? printerSource()() : systemPrinter();
    if (!printer) {
        ui::ShowDlg(QStringLiteral("提示"), QStringLiteral("没有发现打印机！"), 1, 1, QStringLiteral("No"));
        return;
    }
    // The printer object is made for this print only, so turning it to landscape leaves the system's setting
    // as it was.
    printer->setPageOrientation(QPageLayout::Landscape);
    printer->setDocName(windowTitle());
    QPainter painter;
    bool printed = painter.begin(printer.get());
    if (printed) {
        // The scene is drawn straight onto the printer, so bars, text and lines stay vectors.
        const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
        const QSizeF source = shownView()->viewport()->size();
        const QSizeF fitted = source.scaled(page.size(), Qt::KeepAspectRatio);
        const QRectF target(QPointF((page.width() - fitted.width()) / 2, (page.height() - fitted.height()) / 2),
                            fitted);
        shownView()->render(&painter, target, shownView()->viewport()->rect());
        // Printing counts as done only if the painter ends cleanly and the printer reports no
        // error.
        printed = painter.end() && printer->printerState() != QPrinter::Error;
    }
    if (!printed)
        ui::ShowDlg(QStringLiteral("错误"), QStringLiteral("打印时发生错误！"), 1, 2, QStringLiteral("No"));
}

void Tfrmchart::epFocusButton3Click()
{
    // A portable copy saves beside the program, as everything else of the candidate's; an installed one in the
    // candidate's documents.
    const QString folder = pv().DataPath == pv().AppPath
                               ? pv().AppPath
                               : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A cancelled dialog gives an empty path and nothing is saved.
    QString path =
        shell::Dialogs::saveFileName(this, QStringLiteral("存为..."), folder, QStringLiteral("Bitmaps图片 (*.bmp)"));
    if (path.isEmpty())
        return;
    // ".bmp" is added only when there is no suffix; a file with another suffix is still written in
    // BMP format.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".bmp");
    // The white fill means any part the scene leaves unpainted comes out white rather than
    // undefined.
    QImage image(shownView()->viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter is scoped so it finishes painting before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        shownView()->render(&painter, QRectF(image.rect()), shownView()->viewport()->rect());
    }
    if (!image.save(path, "BMP"))
        ui::ShowDlg(QStringLiteral("错误"), QStringLiteral("无法保存文件！"), 1, 2, QStringLiteral("No"));
}

void Tfrmchart::epEfTrBtn1Click()
{
    // Opens the settings dialog modally in its music layout, with this dialog as its parent.
    shell::openModal<TFrmConfig>(shell::Cursor::Unchanged, m_dm, ui::SettingsLayout::Music, this);
}

void Tfrmchart::FormCloseQuery()
{
    if (m_closed)
        return;
    m_closed = true;
    // The query is closed only on the first call.
    m_dm.ADOQ_kmmc.close();
}

void Tfrmchart::done(int result)
{
    FormCloseQuery();
    QDialog::done(result);
}

} // namespace tools
