#pragma once

#include "authoring/PointPicker.h"

#include "ui/ProgramWindow.h"

#include <QStringList>

#include <vector>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace bank {
class Database;
}

namespace authoring {

// What the entry and editor windows get back from the picker: whether the candidate confirmed, and the points to
// attach (ticked and not attached yet, in list order) with the line each is listed under.
struct PickedPoints
{
    bool confirmed = false;
    QStringList ids;
    QStringList labels; // group name + "[" + point title + "]", one for each id
};

// "欢迎": the knowledge-point picker (choose an outline row, tick its points) or the usage help of question entry.
// The question's attached points come in as a parameter; the rules are those of PointPicker.
class TFrmSelectFG : public ui::ProgramWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrmSelectFG)

public:
    enum class Page
    {
        Picker = 0,
        Help = 1
    };

    // The picker page, over the bank's outline; attached are the point ids the question names already.
    TFrmSelectFG(bank::Database &db, QStringList attached, QWidget *parent = nullptr);
    // The help page; it touches no data.
    explicit TFrmSelectFG(QWidget *parent = nullptr);

    // Opens the picker modally (through shell::Dialogs) and returns the candidate's choice.
    static PickedPoints pick(bank::Database &db, const QStringList &attached, QWidget *parent = nullptr);
    // Opens the usage help modally.
    static void showHelp(QWidget *parent = nullptr);

    Page page() const;
    const PickedPoints &picked() const { return m_picked; }

    void ComboBox1Change();
    void epEfButton1Click();

    QStackedWidget *Notebook1;
    // The outline rows, chapter headings bold and groups indented; a list rather than a drop-down, so the
    // candidate sees where a group belongs.
    QListWidget *ComboBox1 = nullptr;
    QListWidget *CheckListBox1 = nullptr;
    QPushButton *epEfButton1 = nullptr;
    QPushButton *epEfButton2 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *epEfButton3 = nullptr;

private:
    TFrmSelectFG(bank::Database *db, QStringList attached, Page page, QWidget *parent);
    QWidget *makePickerPage();
    QWidget *makeHelpPage();
    QLabel *pageHeading(QWidget *page, const QString &objectName, const QString &text);
    void loadOutline();
    void showPoints(int row, bool preTick);

    bank::Database *m_db;
    QStringList m_attached;
    std::vector<OutlineRow> m_rows;
    std::vector<PickerPoint> m_points;
    PickedPoints m_picked;
};

} // namespace authoring
