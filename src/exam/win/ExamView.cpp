/*
 * Builds the exam window's controls and switches them between taking, pausing and reviewing a
 * paper; the fields are public so the window's logic can read and drive them directly. The
 * constructor lays out the title, the question column and the bottom button row, and
 * buildNoticeBoard adds the clock pages, the pause and settings buttons and the strip of number
 * buttons. For each paper, showMode picks the taking or reviewing controls and setUpStrip fills
 * the strip. setPaused lays the PauseCover over the question area and later restores the arrows it
 * saved.
 */
#include "exam/win/ExamView.h"

#include "bank/domain/AnswerCode.h"
#include "bank/engine/Dataset.h"
#include "exam/TypeHeadings.h"
#include "exam/win/PauseCover.h"
#include "ui/AnswerPad.h"
#include "ui/ButtonBoards.h"
#include "ui/PictureButton.h"
#include "ui/Pictures.h"
#include "ui/QuestionTextPanes.h"
#include "ui/Style.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace exam {

ExamView::ExamView(bool compact, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("examView"));
    // The pictures are loaded before buildNoticeBoard runs, because every number button there
    // starts with ImgUp and ImgDown; a file that fails to load leaves a null pixmap, which
    // picturesLoaded reports.
    ImgUp = ui::picture(QStringLiteral("qorvup.bmp"));
    ImgDown = ui::picture(QStringLiteral("qorvdw.bmp"));
    ImgAnswered = ui::picture(QStringLiteral("qorvover.bmp"));
    ImgRight = ui::picture(QStringLiteral("qorvyes.bmp"));
    ImgWrong = ui::picture(QStringLiteral("qorvno.bmp"));
    ImgDownRight = ui::picture(QStringLiteral("qorvdw_r.bmp"));
    ImgDownWrong = ui::picture(QStringLiteral("qorvdw_w.bmp"));

    auto *outer = new QVBoxLayout(this);
    // compact chooses the smaller value in each of these pairs, here and throughout the layout.
    outer->setContentsMargins(8, compact ? 4 : 6, 8, compact ? 6 : 8);
    outer->setSpacing(compact ? 4 : 6);

    epLabel2 = ui::label(this, QStringLiteral("epLabel2"));
    epLabel2->setAlignment(Qt::AlignCenter);
    epLabel2->setStyleSheet(
        QStringLiteral("color: #1d4f86; font-weight: bold; font-size: %1px;").arg(compact ? 15 : 18));
    outer->addWidget(epLabel2);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(8);
    // Stretch 1 gives the middle row all the spare height, so the title and the bottom button row
    // keep their natural size.
    outer->addLayout(middle, 1);

    // The question side: number line, text area under its cover, pad and navigation.
    auto *left = new QVBoxLayout;
    left->setSpacing(compact ? 3 : 4);
    middle->addLayout(left, 1);
    auto *position = new QHBoxLayout;
    position->setSpacing(2);
    // Each label of the number line gets the blue bold style and is added in call order; the
    // pointer is kept only for labels that are updated later.
    const auto positionLabel = [this, position](const QString &name, const QString &text) {
        QLabel *l = ui::label(this, name, text);
        l->setStyleSheet(QStringLiteral("color: #1d4f86; font-weight: bold;"));
        position->addWidget(l);
        return l;
    };
    positionLabel(QStringLiteral("Label3"), QStringLiteral("第"));
    Label5 = positionLabel(QStringLiteral("Label5"), QStringLiteral("1"));
    // The red style replaces the lambda's blue so the number stands out between 第 and 题.
    Label5->setStyleSheet(QStringLiteral("color: #b02418; font-weight: bold;"));
    positionLabel(QStringLiteral("Label6"), QStringLiteral("题"));
    position->addSpacing(12);
    Label7 = ui::label(this, QStringLiteral("Label7"));
    Label7->setStyleSheet(QStringLiteral("color: #333;"));
    position->addWidget(Label7);
    position->addSpacing(12);
    Label1 = ui::label(this, QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: #b02418; font-weight: bold;"));
    position->addWidget(Label1);
    position->addStretch();
    left->addLayout(position);

    Panel1 = new ui::QuestionTextPanes(this);
    left->addWidget(Panel1, 1);
    // The cover is a child of Panel1, not of this view, so it lies over the question area only and
    // follows Panel1's size through its own event filter.
    suiPanel1 = new PauseCover(Panel1);

    auto *padRow = new QHBoxLayout;
    padRow->setSpacing(6);
    Notebook1 = new ui::AnswerPad(this);
    Notebook1->setComprehensiveLabel(QStringLiteral("综合分析"));
    Notebook1->setFixedHeight(compact ? 60 : 72);
    auto *padFrame = new QFrame(this);
    padFrame->setProperty("board", true);
    auto *padLayout = new QHBoxLayout(padFrame);
    padLayout->setContentsMargins(4, 2, 4, 2);
    padLayout->addWidget(Notebook1);
    padRow->addWidget(padFrame, 1);
    auto *nav = new QGridLayout;
    nav->setSpacing(4);
    epEfTrBtn1 = ui::textButton(this, QStringLiteral("epEfTrBtn1"), QStringLiteral("上一题"));
    epEfTrBtn2 = ui::textButton(this, QStringLiteral("epEfTrBtn2"), QStringLiteral("下一题"));
    epEfTrBtn6 = ui::textButton(this, QStringLiteral("epEfTrBtn6"), QStringLiteral("答案"));
    nav->addWidget(epEfTrBtn1, 0, 0);
    nav->addWidget(epEfTrBtn2, 0, 1);
    // The answer button spans both columns of the second grid row, under 上一题 and 下一题.
    nav->addWidget(epEfTrBtn6, 1, 0, 1, 2);
    padRow->addLayout(nav);
    left->addLayout(padRow);

    middle->addWidget(buildNoticeBoard(compact));

    // The window's buttons: the question's own on the left, the paper's on the right.
    auto *row = new QHBoxLayout;
    row->setSpacing(compact ? 4 : 6);
    // add keeps the buttons in call order, so the stretch between 本题作废 and 生成文档 pushes the last
    // three to the right edge.
    const auto add = [this, row, compact](const QString &name, const QString &caption) {
        QPushButton *b = ui::textButton(this, name, caption);
        b->setMinimumHeight(compact ? 24 : 28);
        row->addWidget(b);
        return b;
    };
    epEfTrBtn4 = add(QStringLiteral("epEfTrBtn4"), QStringLiteral("解析"));
    epEfTrBtn5 = add(QStringLiteral("epEfTrBtn5"), QStringLiteral("笔记"));
    epEfTrBtn9 = add(QStringLiteral("epEfTrBtn9"), QStringLiteral("考点"));
    epEfTrBtn12 = add(QStringLiteral("epEfTrBtn12"), QStringLiteral("本题作废"));
    row->addStretch();
    epEfTrBtn10 = add(QStringLiteral("epEfTrBtn10"), QStringLiteral("生成文档"));
    epEfTrBtn3 = add(QStringLiteral("epEfTrBtn3"), QStringLiteral("交卷"));
    epEfTrBtn7 = add(QStringLiteral("epEfTrBtn7"), QStringLiteral("关闭"));
    // The style is scoped to :enabled, so the red bold caption drops back to the plain disabled
    // look when showMode greys 交卷 in the review.
    epEfTrBtn3->setStyleSheet(QStringLiteral("QPushButton:enabled { color: #8a1a10; font-weight: bold; }"));
    outer->addLayout(row);
}

QWidget *ExamView::buildNoticeBoard(bool compact)
{
    GroupBox1 =
        ui::board(this, QStringLiteral("GroupBox1"), QStringLiteral("GroupBox1_heading"), QStringLiteral("提示板"));
    auto *layout = static_cast<QVBoxLayout *>(GroupBox1->layout());
    layout->setSpacing(compact ? 4 : 6);

    // The time pages: the running clock while taking, the time used and the score while reviewing.
    Notebook_Time = new QStackedWidget(GroupBox1);
    Notebook_Time->setObjectName(QStringLiteral("Notebook_Time"));
    Notebook_Time->setFixedHeight(compact ? 36 : 46);
    auto *taking = new QWidget(Notebook_Time);
    taking->setObjectName(QStringLiteral("答卷时"));
    auto *takingRow = new QHBoxLayout(taking);
    takingRow->setContentsMargins(2, 0, 2, 0);
    QLabel *takingLabel = ui::label(taking, QStringLiteral("Label_answering"), QStringLiteral("答卷时"));
    takingLabel->setStyleSheet(QStringLiteral("color: #1d4f86;"));
    takingRow->addWidget(takingLabel);
    epLb_time1 = ui::label(taking, QStringLiteral("epLb_time1"), QStringLiteral("0:00:00"));
    epLb_time1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    epLb_time1->setStyleSheet(QStringLiteral("color: #b02418; font-weight: bold; font-family: monospace;"
                                             " font-size: %1px;")
                                  .arg(compact ? 22 : 26));
    takingRow->addWidget(epLb_time1, 1);
    auto *reviewing = new QWidget(Notebook_Time);
    reviewing->setObjectName(QStringLiteral("查卷时"));
    auto *reviewGrid = new QGridLayout(reviewing);
    reviewGrid->setContentsMargins(2, 0, 2, 0);
    reviewGrid->setVerticalSpacing(0);
    reviewGrid->addWidget(ui::label(reviewing, QStringLiteral("Label_used"), QStringLiteral("用时：")), 0, 0);
    epLb_time2 = ui::label(reviewing, QStringLiteral("epLb_time2"), QStringLiteral("0:00:00"));
    epLb_time2->setStyleSheet(QStringLiteral("color: #1d4f86; font-weight: bold; font-family: monospace;"));
    reviewGrid->addWidget(epLb_time2, 0, 1);
    Lb_zfs = ui::label(reviewing, QStringLiteral("Lb_zfs"));
    Lb_zfs->setStyleSheet(QStringLiteral("color: #b02418; font-weight: bold; font-size: %1px;").arg(compact ? 15 : 17));
    // The score spans both columns of the second row, under 用时 and its value.
    reviewGrid->addWidget(Lb_zfs, 1, 0, 1, 2);
    reviewGrid->setColumnStretch(1, 1);
    // Adding taking first and reviewing second gives them indices 0 and 1, which showMode selects
    // with review ? 1 : 0; the order of these two lines matters.
    Notebook_Time->addWidget(taking);
    Notebook_Time->addWidget(reviewing);
    layout->addWidget(Notebook_Time);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    epEfTrBtn13 = ui::textButton(GroupBox1, QStringLiteral("epEfTrBtn13"), QStringLiteral("暂停考试"));
    epEfTrBtn8 = ui::textButton(GroupBox1, QStringLiteral("epEfTrBtn8"), QStringLiteral("设置"));
    epEfTrBtn11 = ui::textButton(GroupBox1, QStringLiteral("epEfTrBtn11"), QStringLiteral("桌面"));
    // Stretch 1 lets 暂停考试 take the width that 设置 and 桌面 leave over.
    buttons->addWidget(epEfTrBtn13, 1);
    buttons->addWidget(epEfTrBtn8);
    buttons->addWidget(epEfTrBtn11);
    layout->addLayout(buttons);

    // A hundred number buttons in five columns: the capacity of a paper.
    const QSize numberSize = compact ? QSize(36, 17) : QSize(40, 22);
    fcBG_th = new ui::ButtonBoard(QStringLiteral("fcBG_th"), 5, numberSize, GroupBox1);
    if (compact)
        fcBG_th->setRowGap(2); // twenty rows fit under the clock at 800 x 600
    QFont numberFont = font();
    numberFont.setPixelSize(compact ? 11 : 12);
    // Captions 1 to 100 are set once here; setUpStrip replaces the tags and pictures for each
    // paper.
    for (int i = 0; i < StripButtons; ++i) {
        ui::PictureButton *b = fcBG_th->addButton(QString::number(i + 1), 0, ImgUp, ImgDown);
        b->setFont(numberFont);
    }
    layout->addWidget(fcBG_th);
    layout->addStretch();
    // Five button widths plus 26 pixels: 5 × 40 + 12 + 14 = 226 normally, 5 × 36 + 12 + 14 = 206
    // when compact. The fixed width keeps the board from taking space from the question area.
    GroupBox1->setFixedWidth(5 * numberSize.width() + 4 * 3 + 14);
    return GroupBox1;
}

void ExamView::showMode(bool review, const QString &timeUsed, double score)
{
    // In the review the paper can no longer be handed in, paused or answered, and only then can it
    // be exported.
    epEfTrBtn3->setEnabled(!review);
    epEfTrBtn13->setVisible(!review);
    epEfTrBtn10->setEnabled(review);
    Notebook1->setEnabled(!review);
    Notebook_Time->setCurrentIndex(review ? 1 : 0);
    if (review) {
        epLb_time2->setText(timeUsed);
        // ShortestNumber drops a zero fraction: 60.0 reads 得分：60 分 and 92.5 reads 得分：92.5 分.
        // timeUsed and score are not used while taking.
        Lb_zfs->setText(QStringLiteral("得分：") + ShortestNumber(score) + QStringLiteral(" 分"));
    } else {
        // The question's explanation, answer and points wait for the review.
        for (QPushButton *b : {epEfTrBtn4, epEfTrBtn6, epEfTrBtn9})
            b->setEnabled(false);
    }
    // Both modes reset the caption, in case the button was left showing its other text, 返回.
    epEfTrBtn6->setText(QStringLiteral("答案"));
}

void ExamView::setUpStrip(const bank::Dataset &rows, int count, bool review)
{
    // The column indices are looked up once per call; with a closed dataset both are -1, and the
    // answered check below is then skipped by given >= 0.
    const int given = rows.active() ? rows.fieldIndex(QStringLiteral("E2_1")) : -1;
    const int correct = rows.active() ? rows.fieldIndex(QStringLiteral("A2")) : -1;
    for (int i = 0; i < StripButtons; ++i) {
        ui::PictureButton *b = fcBG_th->button(i);
        // Example: count 40 enables buttons 0 to 39 with tags 1 to 40 and disables 40 to 99 with
        // tag 0, whatever the previous paper left.
        const bool used = i < count;
        b->setEnabled(used);
        b->setTag(used ? i + 1 : 0);
        // Row i of rows is question i + 1; its given answer E2_1 and correct answer A2 decide
        // between the right and the wrong pictures.
        if (used && review) {
            if (bank::isRightAnswer(rows.valueAt(i, given).toString(), rows.valueAt(i, correct).toString()))
                b->setPictures(ImgRight, ImgDownRight);
            else
                b->setPictures(ImgWrong, ImgDownWrong);
        } else if (used && given >= 0 && !rows.valueAt(i, given).toString().isEmpty()) {
            b->setPictures(ImgAnswered, ImgDown); // an interrupted exam taken up again
        } else {
            b->setPictures(ImgUp, ImgDown);
        }
    }
    // releaseAll clears any button left down from earlier; with count 0 every button stays up.
    fcBG_th->releaseAll();
    if (count > 0)
        fcBG_th->press(0);
}

void ExamView::setPaused(bool paused)
{
    // 暂停考试 is kept out of this list so the pause can be taken back; 上一题 and 下一题 are handled apart
    // because their state is saved and restored.
    const std::initializer_list<QWidget *> stopped = {epEfTrBtn3, epEfTrBtn5, epEfTrBtn7, Notebook1, fcBG_th};
    if (paused) {
        epEfTrBtn13->setText(QStringLiteral("继续考试"));
        // The arrows' states are saved before they are greyed, so an arrow that was grey before
        // the pause is grey again after it instead of being enabled.
        m_prevEnabled = epEfTrBtn1->isEnabled();
        m_nextEnabled = epEfTrBtn2->isEnabled();
        for (QWidget *w : stopped)
            w->setEnabled(false);
        epEfTrBtn1->setEnabled(false);
        epEfTrBtn2->setEnabled(false);
        suiPanel1->suiPanel1Push();
        return;
    }
    epEfTrBtn13->setText(QStringLiteral("暂停考试"));
    for (QWidget *w : stopped)
        w->setEnabled(true);
    // A question of a type without a page keeps its pad greyed.
    Notebook1->setEnabled(Notebook1->page() != bank::AnswerPage::None);
    epEfTrBtn1->setEnabled(m_prevEnabled);
    epEfTrBtn2->setEnabled(m_nextEnabled);
    suiPanel1->suiPanel1Pop();
}

bool ExamView::picturesLoaded() const
{
    // A single null pixmap makes the check fail; all seven must have loaded.
    for (const QPixmap *p : {&ImgUp, &ImgDown, &ImgAnswered, &ImgRight, &ImgWrong, &ImgDownRight, &ImgDownWrong})
        if (p->isNull())
            return false;
    return true;
}

} // namespace exam
