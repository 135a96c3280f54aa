#pragma once

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class QSplitter;

namespace bank {
class Dataset;
}
namespace ui {
class DbRichView;
}

namespace study {
struct Readiness;
}

namespace knowledge {

// The points of one outline group, shown inside the knowledge-point browser: their titles on the left, the text
// of the selected point on the right and the candidate's statistics for it below. List item i is record i + 1 of
// the detail dataset in its current order and filter; every refill keeps that.
class TfrmLawDetail : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmLawDetail)

public:
    // practiceButton: the browser's "练习(&P)", which the statistics line governs.
    TfrmLawDetail(bank::Dataset &points, QPushButton *practiceButton, bool compact, QWidget *parent = nullptr);

    void FillPointList();
    void ShowPointStatistics();
    void m_lBmenuClick();
    // Binds the text view to the points' text, or unbinds it while the list is rebuilt.
    void bindText(bool on);

    QListWidget *m_LBmenu;
    QSplitter *Splitter1;
    ui::DbRichView *Re;
    QLabel *m_pNote;

    // The readiness the note line quotes for each point; none shows no figure.
    void setReadiness(const study::Readiness *readiness) { m_readiness = readiness; }

private:
    const study::Readiness *m_readiness = nullptr;
    bank::Dataset &m_points;
    QPushButton *m_practice;
};

} // namespace knowledge
