/*
 * A frameless settings dialog with two layouts: music, with a switch and a melody list, and answer
 * times, with a scrolling list of minute editors. The constructor places every widget at fixed
 * positions; the answer-time layout then hides the music widgets and moves the rest up. FormShow
 * fills the editors from LoadAnswerTimeRows. Music changes write to pv() and call PlayMusic at
 * once. Answer times are saved only on closing, through done() and then FormCloseQuery, which
 * finds the editors again by object name.
 */
#include "tools/win/TFrmConfig.h"

#include "bank/domain/ProgramValues.h"
#include "platform/music/Melodies.h"
#include "tools/AnswerTimes.h"
#include "tools/MusicControl.h"
#include "tools/win/OnOffSwitch.h"
#include "tools/win/PlayMusic.h"
#include "tools/win/ToolStyle.h"
#include "ui/TFrmDlg.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace tools {

using bank::pv;

namespace {

// Gives a group of controls a rounded border in the bevel colour, with a transparent background so
// the form colour shows through.
QFrame *bevel(QWidget *parent, const QRect &place)
{
    auto *frame = new QFrame(parent);
    frame->setGeometry(place);
    frame->setStyleSheet(QStringLiteral("QFrame { border: 1px solid %1; border-radius: 4px; background: transparent; }")
                             .arg(style::bevelColour()));
    return frame;
}

} // namespace

TFrmConfig::TFrmConfig(bank::TDM1 &dm, ui::SettingsLayout layout, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_dm(dm), m_layout(layout)
{
    setObjectName(QStringLiteral("FrmConfig"));
    setWindowTitle(QStringLiteral("系统设置"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("tools--TFrmConfig { background: %1; border: 1px solid #4a6a8c; }").arg(style::formColour()));
    // FormShow later narrows this to a fixed height of 170 for answer times or 100 for music.
    setFixedSize(364, 312);

    m_musicFrame = bevel(this, QRect(4, 4, 356, 92));
    m_timeFrame = bevel(this, QRect(4, 100, 356, 208));

    Label1 = style::label(QStringLiteral("Label1"), QStringLiteral("背景音乐"), this);
    Label1->move(16, 24);
    RxSwitch1 = new OnOffSwitch(this);
    RxSwitch1->setObjectName(QStringLiteral("RxSwitch1"));
    RxSwitch1->setGeometry(96, 18, 60, 33);
    // The switch is checked before its signals are connected below, so no music slot runs here.
    RxSwitch1->setChecked(true);
    Label5 = style::label(QStringLiteral("Label5"), QStringLiteral("声音列表"), this);
    Label5->move(16, 60);
    FlatComboBox1 = new QComboBox(this);
    FlatComboBox1->setObjectName(QStringLiteral("FlatComboBox1"));
    FlatComboBox1->setGeometry(93, 56, 248, 24);
    QStringList names = music::melodyNames();
    names.sort();
    FlatComboBox1->addItems(names);
    // No melody is selected at first; FlatComboBox1Change ignores a negative index.
    FlatComboBox1->setCurrentIndex(-1);
    FlatComboBox1->setPlaceholderText(QStringLiteral("请选择乐曲"));

    Label4 = style::label(QStringLiteral("Label4"), QStringLiteral("答题时间设置"), this);
    Label4->move(8, 112);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setGeometry(9, 136, 345, 168);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setStyleSheet(
        QStringLiteral("QScrollArea { background: white; border: 1px solid %1; }").arg(style::bevelColour()));
    auto *rows = new QWidget;
    rows->setObjectName(QStringLiteral("ScrollBox1Rows"));
    rows->setStyleSheet(QStringLiteral("#ScrollBox1Rows { background: white; }"));
    // The rows widget is empty here; FormShow adds the editors to it.
    ScrollBox1->setWidget(rows);

    epFocusButton3 = style::button(QStringLiteral("epFocusButton3"), QStringLiteral("关闭"), this);
    epFocusButton3->setGeometry(270, 23, 71, 26);

    connect(RxSwitch1, &OnOffSwitch::switchedOn, this, &TFrmConfig::RxSwitch1On);
    connect(RxSwitch1, &OnOffSwitch::switchedOff, this, &TFrmConfig::RxSwitch1Off);
    // activated fires only on the user's choice, not when the index is set in code.
    connect(FlatComboBox1, &QComboBox::activated, this, &TFrmConfig::FlatComboBox1Change);
    // The close button accepts, which passes through done() and so saves the answer times.
    connect(epFocusButton3, &QPushButton::clicked, this, &QDialog::accept);

    if (m_layout == ui::SettingsLayout::AnswerTimes)
        useAnswerTimeLayout();
    FormShow();
}

void TFrmConfig::useAnswerTimeLayout()
{
    for (QWidget *w :
         {static_cast<QWidget *>(Label1), static_cast<QWidget *>(Label5), static_cast<QWidget *>(RxSwitch1),
          static_cast<QWidget *>(FlatComboBox1), static_cast<QWidget *>(m_musicFrame)})
        w->hide();
    // The time group moves to the top of the dialog, in the space the music widgets left.
    Label4->move(Label4->x(), 4);
    ScrollBox1->setGeometry(ScrollBox1->x(), 22, ScrollBox1->width(), 110);
    epFocusButton3->move(280, 137);
    m_timeFrame->setGeometry(3, 1, 358, 167);
}

void TFrmConfig::FormShow()
{
    // The switch shows "on" whatever the music is doing; setting it raises no switch event.
    const QSignalBlocker quiet(RxSwitch1);
    RxSwitch1->setChecked(true);
    if (pv().SubjectNo == 0)
        pv().SubjectNo = 1;
    if (m_layout == ui::SettingsLayout::AnswerTimes) {
        setFixedHeight(170);
        const QList<AnswerTimeRow> rows = LoadAnswerTimeRows(m_dm);
        // The row count is kept so that answerTimeEdits can find each editor again by name.
        m_rowCount = int(rows.size());
        QWidget *box = ScrollBox1->widget();
        for (int i = 0; i < rows.size(); ++i) {
            auto *edit = new QDoubleSpinBox(box);
            // Editors are named with 1-based numbers, the same pattern answerTimeEdits searches
            // for.
            edit->setObjectName(QStringLiteral("Currencyedit") + QString::number(i + 1));
            // Rows are 20 apart starting at 5; with 7 rows the box is resized to 7 × 20 + 10 = 150
            // high.
            edit->setGeometry(100, i * 20 + 5, 40, 20);
            edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            edit->setDecimals(1);
            edit->setRange(kMinAnswerMinutes, kMaxAnswerMinutes);
            edit->setSingleStep(0.1);
            edit->setValue(rows[i].minutes);
            // The row's code rides on the editor and is read back when saving.
            edit->setProperty("tag", rows[i].code);
            auto *name = style::label(QString(), rows[i].name, box);
            name->setGeometry(16, i * 20 + 5, 84, 20);
            auto *unit = style::label(QString(), QStringLiteral("分钟"), box);
            unit->setGeometry(150, i * 20 + 5, 40, 20);
        }
        // Rows never need more width than the box has; a long list scrolls down only.
        box->resize(ScrollBox1->width() - 2 - ScrollBox1->verticalScrollBar()->sizeHint().width(),
                    m_rowCount * 20 + 10);
    } else {
        setFixedHeight(100);
    }
}

QList<QDoubleSpinBox *> TFrmConfig::answerTimeEdits() const
{
    QList<QDoubleSpinBox *> edits;
    // findChild returns null for a missing editor; FormCloseQuery skips nulls.
    for (int i = 0; i < m_rowCount; ++i)
        edits << ScrollBox1->widget()->findChild<QDoubleSpinBox *>(QStringLiteral("Currencyedit") +
                                                                   QString::number(i + 1));
    return edits;
}

void TFrmConfig::RxSwitch1On()
{
    pv().MusicOn = true;
    // With no melody chosen, the switch falls back to the melody named 乐曲01.
    if (FlatComboBox1->currentText().isEmpty())
        pv().MusicFile = MelodyFile(QStringLiteral("乐曲01"));
    PlayMusic(pv().MusicFile, true);
}

void TFrmConfig::RxSwitch1Off()
{
    pv().MusicOn = false;
    PlayMusic(pv().MusicFile, false);
}

void TFrmConfig::FlatComboBox1Change()
{
    if (FlatComboBox1->currentIndex() < 0)
        return;
    pv().MusicFile = MelodyFile(FlatComboBox1->currentText());
    // A new choice plays at once while the switch is on, and only stops the music while it is off.
    PlayMusic(pv().MusicFile, RxSwitch1->isChecked());
}

void TFrmConfig::FormCloseQuery()
{
    // The music layout has no answer times to save.
    if (m_layout == ui::SettingsLayout::Music)
        return;
    QList<AnswerTimeRow> rows;
    const QList<QDoubleSpinBox *> edits = answerTimeEdits();
    for (QDoubleSpinBox *edit : edits)
        if (edit)
            rows.append({edit->property("tag").toInt(), QString(), edit->value()});
    try {
        SaveAnswerTimes(m_dm, rows);
    } catch (const std::exception &) {
        // A failed save shows an error but does not stop the dialog from closing.
        ui::ShowDlg(QStringLiteral("错误"), QStringLiteral("保存设置失败！"), 1, 2, QStringLiteral("No"));
    }
}

void TFrmConfig::done(int result)
{
    // Every way of closing saves the answer times once; the window closes whether or not that worked.
    if (!m_closing) {
        // The flag is set before saving, so a second call to done() does not save again.
        m_closing = true;
        FormCloseQuery();
    }
    QDialog::done(result);
}

} // namespace tools
