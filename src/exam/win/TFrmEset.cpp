/*
 * Shows and saves the exam settings held in the first row of the plan table: the keep threshold
 * and the exam duration. FormShow runs on each show the program asks for; it reads the largest
 * paper total as the threshold's ceiling and fills both edits. Every change to the threshold edit
 * goes through CheckThreshold, and m_checking keeps the edit's own rewrite from running the check
 * again. All ways out (the close button, Escape through reject, or a plain close) go through
 * suiButton2Click, which saves once and closes. closeEvent closes the plan table only after that
 * save.
 */
#include "exam/win/TFrmEset.h"

#include "bank/domain/TDM1.h"
#include "bank/engine/Dataset.h"
#include "exam/ExamSettings.h"
#include "platform/shell/Desktop.h"
#include "platform/shell/Dialogs.h"
#include "ui/Style.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace exam {

namespace {

// Builds a right-aligned edit of fixed width that takes at most three digits, from 0 to 999 by its
// validator.
QLineEdit *numberEdit(QWidget *parent, const QString &name, const QString &hint)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(3);
    edit->setValidator(new QIntValidator(0, 999, edit));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setToolTip(hint);
    edit->setFixedWidth(64);
    return edit;
}

} // namespace

TFrmEset::TFrmEset(bank::TDM1 &dm, QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmEset"));
    setWindowTitle(QStringLiteral("考试设置"));
    setProperty("examdeskWindow", true);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(ui::windowStyleSheet() +
                  QStringLiteral("QLineEdit { background: white; border: 1px solid #7f9dbf; border-radius: 3px;"
                                 " padding: 1px 4px; }"));
    setFixedSize(360, 159);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);
    outer->addWidget(ui::titleStrip(this, windowTitle()));
    auto *grid = new QGridLayout;
    grid->setContentsMargins(16, 12, 16, 10);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    outer->addLayout(grid, 1);

    suiCheckBox1 = new QCheckBox(QStringLiteral("保留试卷最低分数"), this);
    suiCheckBox1->setObjectName(QStringLiteral("suiCheckBox1"));
    suiNumberEdit1 = numberEdit(this, QStringLiteral("suiNumberEdit1"), QStringLiteral("与试卷总分数相关"));
    suiCheckBox2 = new QCheckBox(QStringLiteral("模拟考试答题时间"), this);
    suiCheckBox2->setObjectName(QStringLiteral("suiCheckBox2"));
    suiNumberEdit2 = numberEdit(this, QStringLiteral("suiNumberEdit2"), QStringLiteral("（单位：分钟）"));
    grid->addWidget(suiCheckBox1, 0, 0);
    grid->addWidget(suiNumberEdit1, 0, 1);
    grid->addWidget(ui::label(this, QStringLiteral("Label_points"), QStringLiteral("分")), 0, 2);
    grid->addWidget(suiCheckBox2, 1, 0);
    grid->addWidget(suiNumberEdit2, 1, 1);
    grid->addWidget(ui::label(this, QStringLiteral("Label_minutes"), QStringLiteral("分钟")), 1, 2);
    grid->setColumnStretch(3, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    suiButton1 = ui::textButton(this, QStringLiteral("suiButton1"), QStringLiteral("默认"));
    suiButton1->setToolTip(QStringLiteral("先选择要恢复默认值的项"));
    suiButton2 = ui::textButton(this, QStringLiteral("suiButton2"), QStringLiteral("关闭"));
    suiButton2->setToolTip(QStringLiteral("保存后退出本界面"));
    for (QPushButton *b : {suiButton1, suiButton2}) {
        b->setMinimumWidth(76);
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, 2, 0, 1, 4);

    connect(suiNumberEdit1, &QLineEdit::textChanged, this, &TFrmEset::suiNumberEdit1Change);
    connect(suiCheckBox1, &QCheckBox::clicked, this, &TFrmEset::suiCheckBox1Click);
    connect(suiCheckBox2, &QCheckBox::clicked, this, &TFrmEset::suiCheckBox1Click);
    connect(suiButton1, &QPushButton::clicked, this, &TFrmEset::suiButton1Click);
    connect(suiButton2, &QPushButton::clicked, this, &TFrmEset::suiButton2Click);
}

void TFrmEset::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show, such as a restore from minimised, leaves the fields as typed; only a
    // show the program asks for refills them from the table.
    if (!event->spontaneous())
        FormShow();
}

void TFrmEset::FormShow()
{
    shell::Desktop::centre(this);
    // One threshold serves the papers of every subject: it may reach the largest of their totals.
    m_total = m_dm.LargestPaperTotal();
    // The table is opened only when needed, and first() puts it on the one row that holds the
    // settings.
    bank::Dataset &plan = m_dm.Cn1Table_plan;
    if (!plan.active())
        plan.open();
    plan.first();
    // Filling the threshold runs its check, as typing does.
    suiNumberEdit1->setText(plan.text(QStringLiteral("LeastMark")));
    suiNumberEdit2->setText(QString::number(MinutesShown(plan.intValue(QStringLiteral("ExamTime")))));
}

void TFrmEset::suiNumberEdit1Change()
{
    // setText below fires textChanged again; without this guard the check would run twice and
    // could show its message twice.
    if (m_checking)
        return;
    m_checking = true;
    const ThresholdCheck check = CheckThreshold(suiNumberEdit1->text(), m_total);
    if (check.clamped)
        shell::Dialogs::message(this, QMessageBox::Information, QStringLiteral("提示"),
                                QStringLiteral("最低分数不能超过总分数！"));
    // The text is written back only when the check changed it, so ordinary typing is not disturbed
    // by a needless setText.
    if (check.text != suiNumberEdit1->text())
        suiNumberEdit1->setText(check.text);
    // Focus is set after the message box has closed, so the candidate is put back in the threshold
    // edit to correct it.
    if (check.clamped)
        suiNumberEdit1->setFocus();
    m_checking = false;
}

void TFrmEset::suiCheckBox1Click()
{
    // Both check boxes share this handler: the default button is enabled only while at least one
    // item is checked.
    suiButton1->setEnabled(suiCheckBox1->isChecked() || suiCheckBox2->isChecked());
}

void TFrmEset::suiButton1Click()
{
    // Only the checked items are reset. The threshold default depends on m_total from FormShow,
    // and setting the text runs the threshold check.
    if (suiCheckBox1->isChecked())
        suiNumberEdit1->setText(QString::number(DefaultThreshold(m_total)));
    if (suiCheckBox2->isChecked())
        suiNumberEdit2->setText(QString::number(DefaultExamMinutes));
}

void TFrmEset::suiButton2Click()
{
    // m_saved is set before saving so that the close() below, and any return through closeEvent or
    // reject, saves no second time; a failed save is reported, but the window still closes.
    if (!m_saved) {
        m_saved = true;
        if (!SaveExamSettings(m_dm, suiNumberEdit1->text(), suiNumberEdit2->text()))
            shell::Dialogs::message(this, QMessageBox::Critical, QStringLiteral("警告"),
                                    QStringLiteral("保存设置失败！"));
    }
    close();
}

void TFrmEset::reject()
{
    // The only way out saves, Escape included.
    suiButton2Click();
}

void TFrmEset::closeEvent(QCloseEvent *event)
{
    // A close that did not come through suiButton2Click is refused and turned into one; its
    // close() comes back here with m_saved set.
    if (!m_saved) {
        event->ignore();
        suiButton2Click();
        return;
    }
    m_dm.Cn1Table_plan.close();
    event->accept();
    // The dialog's result is Accepted whether or not the save succeeded.
    QDialog::done(QDialog::Accepted);
}

} // namespace exam
