/*
 * Shows one outline group's points from the shared detail dataset passed in, which this widget
 * does not own. FillPointList lists every record under the current filter as a title with its
 * question count. bindText ties the text view to the current record's n field. m_lBmenuClick moves
 * the dataset to the chosen row and updates the note line. ShowPointStatistics writes the current
 * record's counters, adds the readiness figure when a Readiness is set, and enables the practice
 * button only for a point with questions.
 */
#include "knowledge/win/TfrmLawDetail.h"

#include "bank/engine/Dataset.h"
#include "knowledge/KnowledgeOutline.h"
#include "study/Readiness.h"
#include "ui/DbRichView.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace knowledge {

TfrmLawDetail::TfrmLawDetail(bank::Dataset &points, QPushButton *practiceButton, bool compact, QWidget *parent)
    : QWidget(parent), m_points(points), m_practice(practiceButton)
{
    setObjectName(QStringLiteral("m_Pdetail"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(3);
    QFont font16 = font();
    font16.setPixelSize(16);
    m_LBmenu = new QListWidget(Splitter1);
    m_LBmenu->setObjectName(QStringLiteral("m_LBmenu"));
    m_LBmenu->setFont(font16);
    m_LBmenu->setCursor(Qt::PointingHandCursor);
    m_LBmenu->setStyleSheet(QStringLiteral("QListWidget { background: white; border: 1px solid #9db4cf; }"
                                           "QListWidget::item { padding: 4px 2px; border-bottom: 1px solid #eef2f7; }"
                                           "QListWidget::item:selected { background: #2b6ebe; color: white; }"));
    auto *textSide = new QWidget(Splitter1);
    auto *textLayout = new QVBoxLayout(textSide);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->setSpacing(0);
    Re = new ui::DbRichView(textSide);
    Re->setObjectName(QStringLiteral("Re"));
    textLayout->addWidget(Re, 1);
    m_pNote = new QLabel(textSide);
    m_pNote->setObjectName(QStringLiteral("m_pNote"));
    m_pNote->setFixedHeight(28);
    m_pNote->setStyleSheet(QStringLiteral("QLabel { background: #fff8e1; border: 1px solid #d9c78a; color: #6a4a00;"
                                          " padding-left: 6px; }"));
    textLayout->addWidget(m_pNote);
    Splitter1->addWidget(m_LBmenu);
    Splitter1->addWidget(textSide);
    const int listWidth = compact ? 260 : 388;
    Splitter1->setSizes({listWidth, 1000});
    Splitter1->setStretchFactor(1, 1);
    layout->addWidget(Splitter1);
    // Both signals lead to the same handler: itemClicked also catches a click on the row that is
    // already current, which currentRowChanged does not report.
    connect(m_LBmenu, &QListWidget::itemClicked, this, [this] { m_lBmenuClick(); });
    connect(m_LBmenu, &QListWidget::currentRowChanged, this, [this] { m_lBmenuClick(); });
}

void TfrmLawDetail::FillPointList()
{
    // The blocker keeps clearing and refilling from firing m_lBmenuClick on a half-built list.
    const QSignalBlocker quiet(m_LBmenu);
    m_LBmenu->clear();
    // Field positions are looked up once by name and reused for every row.
    const int title = m_points.fieldIndex(QStringLiteral("sn"));
    const int count = m_points.fieldIndex(QStringLiteral("q"));
    for (int row = 0; row < m_points.recordCount(); ++row)
        m_LBmenu->addItem(
            PointItemText(m_points.valueAt(row, title).toString(), m_points.valueAt(row, count).toLongLong()));
}

void TfrmLawDetail::bindText(bool on)
{
    // Unbinding passes a null dataset and an empty field name.
    Re->bind(on ? &m_points : nullptr, on ? QStringLiteral("n") : QString());
}

void TfrmLawDetail::ShowPointStatistics()
{
    const qint64 q = m_points.value(QStringLiteral("q")).toLongLong();
    QString note = PointStatisticsText(q, m_points.value(QStringLiteral("q1")).toLongLong(),
                                       m_points.value(QStringLiteral("q2")).toLongLong(),
                                       m_points.value(QStringLiteral("q4")).toLongLong());
    // A point with no readiness entry gets no figure appended.
    if (m_readiness)
        if (const std::optional<double> r = m_readiness->ofPoint(m_points.text(QStringLiteral("ftid"))))
            note += QStringLiteral("　考试日掌握 %1%").arg(study::ReadinessPercent(*r));
    m_pNote->setText(note);
    // A null button is allowed; the button is enabled only when the point has at least one
    // question.
    if (m_practice)
        m_practice->setEnabled(q > 0);
}

void TfrmLawDetail::m_lBmenuClick()
{
    // With no current row but a non-empty list, row 0 is chosen silently and handled below; an
    // empty list ends here.
    if (m_LBmenu->currentRow() < 0) {
        if (m_LBmenu->count() == 0)
            return;
        const QSignalBlocker quiet(m_LBmenu);
        m_LBmenu->setCurrentRow(0);
    }
    if (!m_points.active())
        return;
    // List row r maps to record r + 1, so the note and the text follow the clicked title.
    m_points.setRecNo(m_LBmenu->currentRow() + 1);
    // A point without questions gets only the reading hint, with no readiness figure, and practice
    // is switched off.
    if (m_points.value(QStringLiteral("q")).toLongLong() <= 0) {
        m_pNote->setText(readingHint());
        if (m_practice)
            m_practice->setEnabled(false);
        return;
    }
    ShowPointStatistics();
}

} // namespace knowledge
