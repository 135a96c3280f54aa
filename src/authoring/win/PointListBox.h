#pragma once

#include "authoring/AuthoringNotice.h"
#include "authoring/QuestionTypes.h"

#include <QListWidget>
#include <QStringList>

#include <functional>

namespace bank {
class Database;
}

namespace authoring {

// The knowledge points attached to the question being written: one line per point (its group's name and title),
// the point ids kept alongside, index for index. The Delete key removes the selected point.
class PointListBox : public QListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PointListBox)

public:
    // Chooses knowledge points for the question: given the ids attached so far, returns the ids ticked (an empty
    // list when the candidate cancelled).
    using Chooser = std::function<QStringList(QWidget *owner, const QStringList &attached)>;

    explicit PointListBox(QWidget *parent = nullptr);

    const QStringList &ids() const { return m_ids; }
    // Lists the points under their labels (index-parallel lists).
    void setPoints(const QStringList &ids, const QStringList &labels);
    void clearPoints();

    // "添加考点": refused with a notice once ten points are attached; otherwise the chooser, opened over owner,
    // gives points that are appended, each only if not attached yet. A notice to show comes back (empty when there is
    // none).
    Notice attach(bank::Database &db, QWidget *owner, const Chooser &chooser, AuthoringWindow window);

    // Removes the selected point when key is Delete.
    void keyDown(int key);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QStringList m_ids;
};

} // namespace authoring
