/*
 * Builds the practice question view in one pass. The constructor loads the eight pictures, lays
 * out the left side (position line, text panes beside the time gauge, and the answer pad with four
 * navigation buttons), then calls buildRightColumn for the hint, type and question boards. Every
 * widget that the windows' logic touches is kept in a public member. Options choose the object
 * names of the group-line values, the pad's label, whether Label24 shows, and the compact sizes. A
 * missing picture does not stop construction; picturesLoaded reports it afterwards.
 */
#include "ui/QuestionView.h"

#include "ui/AnswerPad.h"
#include "ui/ButtonBoards.h"
#include "ui/Pictures.h"
#include "ui/QuestionTextPanes.h"
#include "ui/Style.h"
#include "ui/TimeGauge.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

QuestionView::QuestionView(const Options &options, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("questionView"));
    // A missing or unreadable file leaves a null pixmap here rather than raising an error.
    ImgUp = picture(QStringLiteral("qorvup.bmp"));
    ImgDown = picture(QStringLiteral("qorvdw.bmp"));
    ImgRight = picture(QStringLiteral("qorvyes.bmp"));
    ImgWrong = picture(QStringLiteral("qorvno.bmp"));
    ImgDownRight = picture(QStringLiteral("qorvdw_r.bmp"));
    ImgDownWrong = picture(QStringLiteral("qorvdw_w.bmp"));
    TypeUp = picture(QStringLiteral("qorvtxup.bmp"));
    TypeDown = picture(QStringLiteral("qorvtxdw.bmp"));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 6, 8, 8);
    outer->setSpacing(6);
    auto *middle = new QHBoxLayout;
    middle->setSpacing(8);
    // Stretch factor 1 gives the middle row all spare height, while the bottom button row keeps
    // its natural height.
    outer->addLayout(middle, 1);

    // The question side: position line, text area, pad with the navigation buttons.
    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    // The left side takes all spare width, because the right column has a fixed width.
    middle->addLayout(left, 1);
    auto *position = new QHBoxLayout;
    position->setSpacing(2);
    // Each position label gets the same style and is appended to the position row. The returned
    // pointer is kept only for the parts that change, Label12 and Label15.
    const auto positionLabel = [this, position](const QString &name, const QString &text) {
        QLabel *l = label(this, name, text);
        l->setStyleSheet(QStringLiteral("color: #1d4f86; font-weight: bold;"));
        position->addWidget(l);
        return l;
    };
    positionLabel(QStringLiteral("Label11"), QStringLiteral("第"));
    Label12 = positionLabel(QStringLiteral("Label12"), QStringLiteral("1"));
    positionLabel(QStringLiteral("Label13"), QStringLiteral("题"));
    positionLabel(QStringLiteral("Label14"), QStringLiteral("（第"));
    Label15 = positionLabel(QStringLiteral("Label15"), QStringLiteral("1"));
    positionLabel(QStringLiteral("Label16"), QStringLiteral("次出现）"));
    position->addSpacing(16);
    Label21 = label(this, QStringLiteral("Label21"));
    Label21->setStyleSheet(QStringLiteral("color: #b02418; font-weight: bold;"));
    position->addWidget(Label21);
    Label24 = label(this, QStringLiteral("Label24"));
    Label24->setStyleSheet(QStringLiteral("color: #7a4f00;"));
    // Label24 is always created, so the pointer is valid whether or not the option shows the
    // label.
    Label24->setVisible(options.withEditedLine);
    position->addWidget(Label24);
    position->addStretch();
    left->addLayout(position);

    auto *textRow = new QHBoxLayout;
    textRow->setSpacing(6);
    Panel1 = new QuestionTextPanes(this);
    textRow->addWidget(Panel1, 1);
    epIndiGauge1 = new TimeGauge(this);
    epIndiGauge1->setObjectName(QStringLiteral("epIndiGauge1"));
    epIndiGauge1->setFixedWidth(options.compact ? 16 : 20);
    textRow->addWidget(epIndiGauge1);
    left->addLayout(textRow, 1);

    auto *padRow = new QHBoxLayout;
    padRow->setSpacing(6);
    Notebook1 = new AnswerPad(this);
    Notebook1->setComprehensiveLabel(options.comprehensiveLabel);
    Notebook1->setFixedHeight(options.compact ? 64 : 72);
    // The "board" property on this frame gives style sheets a way to select the pad's frame.
    auto *padFrame = new QFrame(this);
    padFrame->setProperty("board", true);
    auto *padLayout = new QHBoxLayout(padFrame);
    padLayout->setContentsMargins(4, 2, 4, 2);
    padLayout->addWidget(Notebook1);
    padRow->addWidget(padFrame, 1);
    // The navigation buttons form a 2 x 2 grid: previous and next on top, finish and answer below.
    auto *nav = new QGridLayout;
    nav->setSpacing(4);
    epEfTrBtn1 = textButton(this, QStringLiteral("epEfTrBtn1"), QStringLiteral("上一题"));
    epEfTrBtn2 = textButton(this, QStringLiteral("epEfTrBtn2"), QStringLiteral("下一题"));
    epEfTrBtn3 = textButton(this, QStringLiteral("epEfTrBtn3"), QStringLiteral("完成"));
    epEfTrBtn6 = textButton(this, QStringLiteral("epEfTrBtn6"), QStringLiteral("答案"));
    nav->addWidget(epEfTrBtn1, 0, 0);
    nav->addWidget(epEfTrBtn2, 0, 1);
    nav->addWidget(epEfTrBtn3, 1, 0);
    nav->addWidget(epEfTrBtn6, 1, 1);
    padRow->addLayout(nav);
    left->addLayout(padRow);

    middle->addWidget(buildRightColumn(options));

    // The row starts with a stretch, so buttons that the windows add later line up at the right.
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setSpacing(options.compact ? 4 : 6);
    m_buttonRow->addStretch();
    outer->addLayout(m_buttonRow);
}

QWidget *QuestionView::buildRightColumn(const Options &options)
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(options.compact ? 4 : 6);
    const QSize numberSize = options.compact ? QSize(36, 24) : QSize(40, 28);
    const QSize typeSize = options.compact ? QSize(96, 24) : QSize(110, 28);
    column->setFixedWidth(options.compact ? 212 : 240);

    QFrame *hint = board(column, QStringLiteral("hintBoard"), QStringLiteral("Label_hint"), QStringLiteral("提示板"));
    epLabel2 = label(hint, QStringLiteral("epLabel2"), QStringLiteral("提示板"));
    epLabel2->setWordWrap(true);
    epLabel2->setStyleSheet(QStringLiteral("color: #333;"));
    hint->layout()->addWidget(epLabel2);
    auto *clockRow = new QHBoxLayout;
    clockRow->addWidget(label(hint, QStringLiteral("Label1"), QStringLiteral("时钟")));
    epLabel1 = label(hint, QStringLiteral("epLabel1"), QStringLiteral("0:00:00"));
    epLabel1->setStyleSheet(QStringLiteral("color: #1d4f86; font-weight: bold; font-family: monospace;"));
    clockRow->addWidget(epLabel1);
    clockRow->addStretch();
    // The cast assumes that board() gives its frame a QVBoxLayout. The same holds for the question
    // board further down.
    static_cast<QVBoxLayout *>(hint->layout())->addLayout(clockRow);
    layout->addWidget(hint);

    QFrame *types =
        board(column, QStringLiteral("typeBoard"), QStringLiteral("epLabel4"), QStringLiteral("题型指示板"));
    // The type board starts empty; no buttons are added to it here.
    fcBG_tx = new ButtonBoard(QStringLiteral("fcBG_tx"), 2, typeSize, types);
    types->layout()->addWidget(fcBG_tx);
    layout->addWidget(types);

    QFrame *numbers =
        board(column, QStringLiteral("questionBoard"), QStringLiteral("epLabel3"), QStringLiteral("题目指示板"));
    fcBG_th = new ButtonBoard(QStringLiteral("fcBG_th"), 5, numberSize, numbers);
    // The question board always gets twenty number buttons, captioned 1 to 20, each starting with
    // the up and down pictures.
    for (int i = 0; i < 20; ++i)
        fcBG_th->addButton(QString::number(i + 1), 0, ImgUp, ImgDown);
    numbers->layout()->addWidget(fcBG_th);
    auto *groupLine = new QHBoxLayout;
    groupLine->setSpacing(1);
    // lineLabel appends each label to the group line and returns it, so that the three value
    // labels can be kept.
    const auto lineLabel = [numbers, groupLine](const QString &name, const QString &text) {
        QLabel *l = label(numbers, name, text);
        groupLine->addWidget(l);
        return l;
    };
    lineLabel(QStringLiteral("Label2"), QStringLiteral("共"));
    // The value labels take their object names from the options, so each window keeps its own
    // names for them.
    groupsLabel = lineLabel(options.groupsName, QStringLiteral("0"));
    lineLabel(QStringLiteral("Label4"), QStringLiteral("组"));
    questionsLabel = lineLabel(options.questionsName, QStringLiteral("0"));
    lineLabel(QStringLiteral("Label6"), QStringLiteral("道题，"));
    lineLabel(QStringLiteral("Label7"), QStringLiteral("第"));
    groupLabel = lineLabel(options.groupName, QStringLiteral("1"));
    lineLabel(QStringLiteral("Label9"), QStringLiteral("组"));
    groupLine->addStretch();
    // Only the three values are red and bold; the fixed words keep the default style.
    for (QLabel *value : {groupsLabel, questionsLabel, groupLabel})
        value->setStyleSheet(QStringLiteral("color: #b02418; font-weight: bold;"));
    static_cast<QVBoxLayout *>(numbers->layout())->addLayout(groupLine);
    auto *groupButtons = new QHBoxLayout;
    FlatSpeedButton1 = flatButton(numbers, QStringLiteral("FlatSpeedButton1"), QStringLiteral("<-上一组"));
    FlatSpeedButton2 = flatButton(numbers, QStringLiteral("FlatSpeedButton2"), QStringLiteral("下一组->"));
    groupButtons->addWidget(FlatSpeedButton1);
    groupButtons->addStretch();
    groupButtons->addWidget(FlatSpeedButton2);
    static_cast<QVBoxLayout *>(numbers->layout())->addLayout(groupButtons);
    layout->addWidget(numbers);
    layout->addStretch();
    return column;
}

bool QuestionView::picturesLoaded() const
{
    // The check covers all eight pictures, including the two type pictures. Any null pixmap means
    // its file was missing or could not be read.
    for (const QPixmap *p : {&ImgUp, &ImgDown, &ImgRight, &ImgWrong, &ImgDownRight, &ImgDownWrong, &TypeUp, &TypeDown})
        if (p->isNull())
            return false;
    return true;
}

} // namespace ui
