/*
 * Builds the fixed-size upgrade dialog by hand at absolute positions, lets the candidate type or
 * pick a file path, and hands that path to ApplyUpgrade, showing the returned notice in a message
 * box. The radio button's state decides whether the path field and its folder button are visible.
 * Each showing recentres the dialog and checks the radio button, so the path controls appear
 * whenever it opens. The bank is held by reference, not owned, and must outlive the dialog.
 */
#include "tools/win/Tfrmstxz.h"

#include "platform/shell/Dialogs.h"
#include "platform/shell/WaitCursor.h"
#include "tools/BankUpgrade.h"
#include "tools/win/ToolStyle.h"
#include "ui/TFrmDlg.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

#include <optional>

namespace tools {

Tfrmstxz::Tfrmstxz(bank::TDM1 &dm, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_dm(dm)
{
    setObjectName(QStringLiteral("frmstxz"));
    setWindowTitle(QStringLiteral("题库升级"));
    setFixedSize(305, 158);
    // The form's background rule and the shared controls sheet go on the dialog itself, so the
    // group box and radio button below it pick the sheet up.
    setStyleSheet(QStringLiteral("QDialog { background: %1; }").arg(style::formColour()) + style::controlsSheet());

    Label1 = style::label(QStringLiteral("Label1"), QStringLiteral("建议先下载升级题库，然后选择本地升级！"), this);
    Label1->setGeometry(12, 8, 281, 18);

    RadioGroup1 = new QGroupBox(QStringLiteral("选择升级方式"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(12, 28, 281, 44);
    localUpgrade = new QRadioButton(QStringLiteral("本地升级"), RadioGroup1);
    localUpgrade->setObjectName(QStringLiteral("localUpgrade"));
    localUpgrade->setGeometry(12, 18, 120, 20);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(12, 82, 251, 24);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(267, 82, 26, 24);
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    SpeedButton1->setToolTip(QStringLiteral("选择升级文件"));

    epFocusButton1 = style::button(QStringLiteral("epFocusButton1"), QStringLiteral("开始升级"), this);
    epFocusButton1->setGeometry(62, 120, 80, 26);
    epFocusButton3 = style::button(QStringLiteral("epFocusButton3"), QStringLiteral("关闭"), this);
    epFocusButton3->setGeometry(163, 120, 80, 26);

    connect(localUpgrade, &QRadioButton::toggled, this, &Tfrmstxz::RadioGroup1Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &Tfrmstxz::SpeedButton1Click);
    connect(epFocusButton1, &QPushButton::clicked, this, &Tfrmstxz::epFocusButton1Click);
    connect(epFocusButton3, &QPushButton::clicked, this, &Tfrmstxz::reject);
    // Called directly because the radio button starts unchecked: the path controls begin hidden
    // until FormShow checks it.
    RadioGroup1Click();
}

QString Tfrmstxz::fileFilter()
{
    // Qt's file dialogs split filters on ";;"; the first entry is the one selected at first.
    return QStringLiteral("升级文件(*.db);;所有文件(*)");
}

void Tfrmstxz::showEvent(QShowEvent *event)
{
    // The base class runs first, so the dialog is shown and its screen is known before FormShow
    // moves it.
    QDialog::showEvent(event);
    FormShow();
}

void Tfrmstxz::FormShow()
{
    // Centred on the desktop, not on the window that opened it.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // setChecked emits toggled only on a change, so RadioGroup1Click runs on the first showing and
    // the path controls appear.
    localUpgrade->setChecked(true);
}

void Tfrmstxz::RadioGroup1Click()
{
    const bool local = localUpgrade->isChecked();
    Edit1->setVisible(local);
    SpeedButton1->setVisible(local);
}

void Tfrmstxz::SpeedButton1Click()
{
    const QString chosen = shell::Dialogs::openFileName(this, QStringLiteral("打开"), QString(), fileFilter());
    // An empty result means the dialog was cancelled; the typed path is kept.
    if (!chosen.isEmpty())
        Edit1->setText(chosen);
}

void Tfrmstxz::epFocusButton1Click()
{
    // Held in an optional so the busy cursor can end before the message box appears, rather than
    // at the end of the scope.
    std::optional<shell::WaitCursor> wait(std::in_place);
    const UpgradeNotice notice = ApplyUpgrade(m_dm, Edit1->text());
    wait.reset();
    ui::ShowDlg(notice.caption, notice.text, 1, notice.icon);
}

} // namespace tools
