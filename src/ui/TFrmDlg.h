#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace ui {

// The program's own message box: a title line, an icon, the message and up to three buttons, in the program's
// colours. Created once at start-up and reused by ShowDlg.
class TFrmDlg : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrmDlg)

public:
    explicit TFrmDlg(QWidget *parent = nullptr);

    // buttons: 0 two buttons, 1 one, 2 three, 3 one in a narrow box; iconPage: 0 information, 1 warning, 2 error;
    // mode "Exam" selects the exam captions. Returns 1, 2 or 3, the result of the button pressed.
    int ShowDlg(const QString &caption, const QString &text, int buttons, int iconPage, const QString &mode);

    QLabel *Label1;
    QStackedWidget *epNoteBook1;
    QLabel *fcLabel1;
    QPushButton *fcShapeBtn1;
    QPushButton *fcShapeBtn2;
    QPushButton *fcShapeBtn3;

protected:
    void reject() override;

private:
    void FormCreate();
    void fitMessage();

    QLabel *Image1;
    QLabel *Image2;
    int m_designWidth = 399;
    bool m_examMode = false;
};

// The dialog created at start-up; null before.
TFrmDlg *FrmDlg();
void setFrmDlg(TFrmDlg *dialog);

// Shows the program's message dialog, creating it on first use where start-up has not.
int ShowDlg(const QString &caption, const QString &text, int buttons, int iconPage, const QString &mode = QString());

} // namespace ui
