/*
 * Presents each dataset record as a row and each configured column as one field. Field names are
 * looked up once into m_fieldIndex, at construction and again on every dataset reset. data() reads
 * through those cached indices and lets an optional decorator override any role. onChanged
 * translates the dataset's notifications into a model reset, a row-wide dataChanged, or a
 * currentRowChanged signal.
 */
#include "ui/DatasetModel.h"

namespace ui {

DatasetModel::DatasetModel(Dataset *dataset, QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent), m_dataset(dataset), m_columns(std::move(columns))
{
    resolveFields();
    connect(dataset, &Dataset::changed, this, &DatasetModel::onChanged);
}

void DatasetModel::resolveFields()
{
    m_fieldIndex.clear();
    for (const Column &column : m_columns)
        m_fieldIndex << (m_dataset && m_dataset->active() ? m_dataset->fieldIndex(column.field) : -1);
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataset ? 0 : m_dataset->recordCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_dataset || index.column() >= m_columns.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns.at(index.column()).alignment);
    // Without a decorator only the display role reads the dataset. With one, every other role also
    // reads the field so the decorator can base its answer on the value.
    if (role != Qt::DisplayRole && !m_decorator)
        return QVariant();
    QVariant value = m_dataset->valueAt(index.row(), m_fieldIndex.value(index.column(), -1));
    // Doubles are shown in QString::number's short form, so a stored 2.50 shows as "2.5".
    if (value.typeId() == QMetaType::Double)
        value = QString::number(value.toDouble());
    if (m_decorator) {
        const QVariant decorated = m_decorator(index.row(), index.column(), role, value);
        // An invalid result falls back to the plain value only for the display role. For any other
        // role the decorator's answer, even an invalid one, is final.
        if (decorated.isValid() || role != Qt::DisplayRole)
            return decorated;
    }
    return value;
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns.at(section).title;
    // Headers are always centred, whatever alignment their column's cells use.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return QVariant();
}

void DatasetModel::onChanged(Dataset::Change change, int row)
{
    switch (change) {
    case Dataset::Change::Reset:
        beginResetModel();
        resolveFields();
        endResetModel();
        break;
    case Dataset::Change::Row:
        // A negative row is ignored; otherwise the notice covers columns 0 through the last one.
        if (row >= 0)
            emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
        break;
    // Fields are not resolved again here, only the row count and indices are refreshed.
    case Dataset::Change::Removed:
        // The dataset has already dropped the row; a reset keeps the view consistent with it.
        beginResetModel();
        endResetModel();
        break;
    case Dataset::Change::Current:
        emit currentRowChanged(row);
        break;
    }
}

} // namespace ui
