/*
 * Keeps the list widget's rows and m_ids index-parallel: every path that adds or removes a row
 * changes m_ids at the same index. attach asks the chooser for ids, appends only the new ones, and
 * returns the picker's refusal untouched.
 */
#include "authoring/win/PointListBox.h"

#include "authoring/PointPicker.h"

#include <QKeyEvent>

namespace authoring {

PointListBox::PointListBox(QWidget *parent) : QListWidget(parent)
{
    // This name is the focus target of OpenPickerNotice's refusal.
    setObjectName(QStringLiteral("ListBox1"));
    setToolTip(QStringLiteral("点击\u201cDelete\u201d键可以删除考点"));
    // A point's title is often longer than the list is wide: its line wraps rather than hiding the end.
    setWordWrap(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlternatingRowColors(true);
}

void PointListBox::setPoints(const QStringList &ids, const QStringList &labels)
{
    clearPoints();
    for (qsizetype i = 0; i < ids.size(); ++i) {
        // A missing label gives an empty line; the id is still kept.
        addItem(labels.value(i));
        m_ids << ids.at(i);
    }
}

void PointListBox::clearPoints()
{
    clear();
    m_ids.clear();
}

Notice PointListBox::attach(bank::Database &db, QWidget *owner, const Chooser &chooser, AuthoringWindow window)
{
    if (!chooser)
        return {};
    const Notice refusal = OpenPickerNotice(m_ids.size(), window);
    if (!refusal.isEmpty())
        return refusal;
    const QStringList all = AddTickedPoints(m_ids, chooser(owner, m_ids));
    // Starts at the old size, so only the ids AddTickedPoints appended get a label.
    for (qsizetype i = m_ids.size(); i < all.size(); ++i) {
        addItem(PointLabel(db, all.at(i))); // throws before the id is taken: both lists stay parallel
        m_ids << all.at(i);
    }
    return {};
}

void PointListBox::keyDown(int key)
{
    const int row = currentRow();
    // The current row must also be selected; a current but deselected row is kept.
    if (key != Qt::Key_Delete || row < 0 || !currentItem()->isSelected())
        return;
    delete takeItem(row);
    m_ids.removeAt(row);
}

void PointListBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete) {
        keyDown(Qt::Key_Delete);
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace authoring
