#pragma once

#include "bank/engine/Dataset.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <functional>

namespace ui {

using bank::Dataset;

// A read-only table model over a dataset's seen rows, for the grids: each column shows one field under a title.
// It follows the dataset's changes; selecting a grid row is the window's business (setRecNo).
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString field;
        QString title;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };

    DatasetModel(Dataset *dataset, QList<Column> columns, QObject *parent = nullptr);

    Dataset *dataset() const { return m_dataset; }
    // A window's say on how a cell shows (an indent, a font): given the row, column, role and the field's value,
    // it returns what the view gets; an invalid result falls back to the plain value.
    using Decorator = std::function<QVariant(int row, int column, int role, const QVariant &value)>;
    void setDecorator(Decorator decorator) { m_decorator = std::move(decorator); }
    const QList<Column> &columns() const { return m_columns; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // The dataset's current row moved to `row` (0-based), for views that follow it.
    void currentRowChanged(int row);

private:
    void onChanged(Dataset::Change change, int row);
    void resolveFields();

    QPointer<Dataset> m_dataset;
    QList<Column> m_columns;
    QList<int> m_fieldIndex;
    Decorator m_decorator;
};

} // namespace ui
