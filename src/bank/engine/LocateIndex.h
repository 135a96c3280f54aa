#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>

namespace bank {

// Finds the first of a dataset's seen rows whose field holds a value, as Dataset::locate does. Text keys are
// looked up in a hash of the field's values, built on the first look-up by that field and kept until the owner
// says the rows or that field changed; other keys are compared row by row.
class LocateIndex
{
public:
    // The field's value in seen row `position` (0-based).
    using ValueAt = std::function<const QVariant &(int position)>;

    // The first position below count whose value equals value (text with cs, numbers as numbers); -1 if none.
    int find(int column, const QVariant &value, Qt::CaseSensitivity cs, int count, const ValueAt &valueAt);

    // The seen rows were added, removed or reordered.
    void invalidate() { m_valid = false; }
    // The values of one field changed.
    void invalidate(int column)
    {
        if (column == m_column)
            m_valid = false;
    }

private:
    void build(int column, Qt::CaseSensitivity cs, int count, const ValueAt &valueAt);

    bool m_valid = false;
    bool m_usable = true;
    int m_column = -1;
    Qt::CaseSensitivity m_cs = Qt::CaseSensitive;
    QHash<QString, int> m_first; // key -> first seen position holding it
};

} // namespace bank
