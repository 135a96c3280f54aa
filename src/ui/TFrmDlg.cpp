/*
 * Runs one reusable frameless, modal message box. A guarded global instance is reconfigured on
 * every ShowDlg call: the call chooses the visible buttons and icon page, sets the captions by
 * mode, resizes the box to fit the message and picks the default button. It then records the
 * message and runs the dialog through shell::Dialogs. Each button ends the dialog with its own
 * result (1, 2 or 3), and reject maps Escape onto one of them.
 */
#include "ui/TFrmDlg.h"

#include "platform/shell/Dialogs.h"
#include "ui/Pictures.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>

namespace ui {

namespace {

// A QPointer turns null when the dialog is destroyed, so FrmDlg then returns null and the free
// ShowDlg builds a new dialog instead of using a dangling pointer.
QPointer<TFrmDlg> g_dlg;

QPushButton *shapeButton(QWidget *parent, const QString &name, int x, int result, QDialog *dialog)
{
    auto *button = new QPushButton(QStringLiteral("确定"), parent);
    button->setObjectName(name);
    button->setGeometry(x, 80, 73, 25);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { border: 1px solid #5a7fa8; border-radius: 12px; background: qlineargradient(x1:0, y1:0, x2:0, "
        "y2:1, stop:0 #ffffff, stop:1 #c9d9ea); color: black; }"
        "QPushButton:hover { color: #0040c0; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, "
        "stop:1 #dbe8f6); }"
        "QPushButton:pressed { background: #aac3de; }"
        "QPushButton:focus { border: 2px solid #2b5d95; }"));
    // The result passed to done becomes the value that the dialog's exec returns.
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, result] { dialog->done(result); });
    return button;
}

} // namespace

TFrmDlg::TFrmDlg(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmDlg"));
    setWindowTitle(QStringLiteral("提示框"));
    setModal(true);
    setFixedSize(399, 110);
    // 13743256 is the program's light blue-grey.
    setStyleSheet(
        QStringLiteral("ui--TFrmDlg { background: %1; border: 1px solid #4a6a8c; }").arg(cssFromBgr(13743256)));

    Image1 = new QLabel(this);
    Image1->setGeometry(0, 1, 399, 108);
    Image1->setScaledContents(true);
    Image1->setPixmap(picture(QStringLiteral("dlg_back.bmp")));
    Image2 = new QLabel(this);
    Image2->setGeometry(0, 0, 399, 25);
    Image2->setScaledContents(true);
    Image2->setPixmap(picture(QStringLiteral("dlg_title.bmp")));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(6, 4, 380, 18);
    Label1->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background: transparent;"));

    epNoteBook1 = new QStackedWidget(this);
    epNoteBook1->setObjectName(QStringLiteral("epNoteBook1"));
    epNoteBook1->setGeometry(8, 32, 32, 32);
    // This page order gives indexes 0, 1 and 2 to information, warning and error, the range
    // ShowDlg clamps iconPage to.
    for (const char *icon : {"dlg_info.png", "dlg_warn.png", "dlg_error.png"}) {
        auto *page = new QLabel(epNoteBook1);
        page->setPixmap(picture(QLatin1String(icon)));
        epNoteBook1->addWidget(page);
    }

    fcLabel1 = new QLabel(this);
    fcLabel1->setObjectName(QStringLiteral("fcLabel1"));
    fcLabel1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    fcLabel1->setWordWrap(true);
    fcLabel1->setTextFormat(Qt::RichText);
    fcLabel1->setStyleSheet(QStringLiteral("background: transparent; color: black;"));

    // Button 3 sits in the middle (x 160) and button 2 is rightmost; each button's result equals
    // its trailing number.
    fcShapeBtn1 = shapeButton(this, QStringLiteral("fcShapeBtn1"), 64, 1, this);
    fcShapeBtn3 = shapeButton(this, QStringLiteral("fcShapeBtn3"), 160, 3, this);
    fcShapeBtn2 = shapeButton(this, QStringLiteral("fcShapeBtn2"), 256, 2, this);
    FormCreate();
}

void TFrmDlg::FormCreate()
{
    // The width kept here is restored on each ShowDlg call, because the narrow layout shrinks the
    // box to 200.
    m_designWidth = width();
}

void TFrmDlg::fitMessage()
{
    // A long message wraps and the box grows downwards, so no text is ever cut off.
    const int textWidth = width() - 56 - 10;
    // The text column starts at x 56, right of the icon, and keeps 10 pixels free on the right:
    // 333 pixels in a 399-wide box, 134 in the narrow one.
    const int textHeight = std::max(18, fcLabel1->heightForWidth(textWidth));
    fcLabel1->setGeometry(56, 40, textWidth, textHeight);
    // Text up to 36 pixels high needs no extra room. A 60-pixel message gives extra 24, a box 134
    // high, and buttons moved from y 80 to 104.
    const int extra = std::max(0, textHeight - 36);
    setFixedHeight(110 + extra);
    Image1->setGeometry(0, 1, width(), 108 + extra);
    Image2->setGeometry(0, 0, width(), 25);
    for (QPushButton *b : {fcShapeBtn1, fcShapeBtn2, fcShapeBtn3})
        b->move(b->x(), 80 + extra);
}

int TFrmDlg::ShowDlg(const QString &caption, const QString &text, int buttons, int iconPage, const QString &mode)
{
    // Restored before anything is measured, since fitMessage takes the text width from the current
    // width and an earlier narrow call may have left it at 200.
    setFixedWidth(m_designWidth);
    setWindowTitle(caption);
    // The Song-style font sets its lines close together; a little more room keeps wrapped lines apart.
    fcLabel1->setText(QStringLiteral("<div style=\"line-height:125%\">%1</div>")
                          .arg(text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
    switch (buttons) {
    case 0:
        fcShapeBtn1->setVisible(true);
        fcShapeBtn2->setVisible(true);
        fcShapeBtn3->setVisible(false);
        break;
    case 1:
        fcShapeBtn1->setVisible(false);
        fcShapeBtn2->setVisible(false);
        fcShapeBtn3->setVisible(true);
        break;
    case 2:
        fcShapeBtn1->setVisible(true);
        fcShapeBtn2->setVisible(true);
        fcShapeBtn3->setVisible(true);
        break;
    case 3:
        fcShapeBtn1->setVisible(true);
        fcShapeBtn2->setVisible(false);
        fcShapeBtn3->setVisible(false);
        setFixedWidth(200);
        break;
    default:
        break; // the buttons stay as the last call left them
    }
    // The narrow box centres its one button.
    fcShapeBtn1->move(buttons == 3 ? (200 - 73) / 2 : 64, fcShapeBtn1->y());
    epNoteBook1->setCurrentIndex(std::clamp(iconPage, 0, 2));
    Label1->setText(caption);
    const bool exam = mode == QLatin1String("Exam");
    m_examMode = exam;
    fcShapeBtn1->setText(QStringLiteral("确定"));
    fcShapeBtn2->setText(exam ? QStringLiteral("作废") : QStringLiteral("取消"));
    // Outside an exam, buttons 1 and 3 both read 确定 and differ only in their result.
    fcShapeBtn3->setText(exam ? QStringLiteral("取消") : QStringLiteral("确定"));
    fitMessage();
    // The first visible button in the order 3, 1, 2 becomes the default for Enter and takes focus;
    // isVisibleTo is used because the box is not shown yet. With buttons 0 that is button 1; with
    // 1 or 2 it is button 3.
    for (QPushButton *b : {fcShapeBtn3, fcShapeBtn1, fcShapeBtn2})
        if (b->isVisibleTo(this)) {
            b->setDefault(true);
            b->setFocus();
            break;
        }
    shell::Dialogs::record(caption, text);
    return shell::Dialogs::exec(*this);
}

// When the exam layout has no button 3, Escape leaves the box open. Outside an exam, button 2
// comes first, then button 3, and a box with only button 1 answers 1.
void TFrmDlg::reject()
{
    // Escape answers with the button that cancels; in an exam that is "取消", never "作废".
    if (m_examMode) {
        if (fcShapeBtn3->isVisibleTo(this))
            done(3);
    } else if (fcShapeBtn2->isVisibleTo(this)) {
        done(2);
    } else {
        done(fcShapeBtn3->isVisibleTo(this) ? 3 : 1);
    }
}

TFrmDlg *FrmDlg()
{
    return g_dlg;
}

void setFrmDlg(TFrmDlg *dialog)
{
    g_dlg = dialog;
}

int ShowDlg(const QString &caption, const QString &text, int buttons, int iconPage, const QString &mode)
{
    if (!g_dlg)
        g_dlg = new TFrmDlg();
    return g_dlg->ShowDlg(caption, text, buttons, iconPage, mode);
}

} // namespace ui
