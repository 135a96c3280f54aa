/*
 * Finds the first row whose value in a column equals a key, keeping a hash from each text value to
 * its first row. find uses the hash for text keys when it was built for the same column and case
 * rule. Other keys, and columns holding non-text values, are scanned with sameValue. The hash
 * stays until invalidate is called, since find cannot see rows change.
 */
#include "bank/engine/LocateIndex.h"

#include "bank/engine/FilterExpression.h"

namespace bank {

namespace {

bool isNumber(const QVariant &v)
{
    const int t = v.typeId();
    return t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::Double || t == QMetaType::UInt ||
           t == QMetaType::ULongLong || t == QMetaType::Bool;
}

bool sameValue(const QVariant &a, const QVariant &b, Qt::CaseSensitivity cs)
{
    // Null equals only null here, unlike a filter comparison.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // The sizes are compared first as a cheap rejection before the full comparison.
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) {
        // The common case of a locate over text keys, compared in place.
        const auto *x = static_cast<const QString *>(a.constData());
        const auto *y = static_cast<const QString *>(b.constData());
        return x->size() == y->size() && x->compare(*y, cs) == 0;
    }
    if (isNumber(a) && isNumber(b))
        return compareValues(a, b) == 0;
    return QString::compare(a.toString(), b.toString(), cs) == 0;
}

} // namespace

int LocateIndex::find(int column, const QVariant &value, Qt::CaseSensitivity cs, int count, const ValueAt &valueAt)
{
    if (value.typeId() == QMetaType::QString) {
        // A change of column or case rule rebuilds the hash. A hash built for another column is
        // never reused.
        if (!m_valid || m_column != column || m_cs != cs)
            build(column, cs, count, valueAt);
        if (m_usable) {
            const QString &key = *static_cast<const QString *>(value.constData());
            // Insensitive keys are stored and looked up case-folded, so "ABC" finds a row holding
            // "abc".
            return m_first.value(cs == Qt::CaseSensitive ? key : key.toCaseFolded(), -1);
        }
    }
    for (int i = 0; i < count; ++i)
        if (sameValue(valueAt(i), value, cs))
            return i;
    return -1;
}

void LocateIndex::build(int column, Qt::CaseSensitivity cs, int count, const ValueAt &valueAt)
{
    m_valid = true;
    m_usable = true;
    m_column = column;
    m_cs = cs;
    m_first.clear();
    // Walked backwards, so that of equal keys the first seen row is the one kept.
    for (int i = count; i-- > 0;) {
        const QVariant &v = valueAt(i);
        if (v.isNull())
            continue;
        if (v.typeId() != QMetaType::QString) {
            m_usable = false; // numbers equal to text keys need the slow comparison
            m_first.clear();
            return;
        }
        const QString &text = *static_cast<const QString *>(v.constData());
        m_first.insert(cs == Qt::CaseSensitive ? text : text.toCaseFolded(), i);
    }
}

} // namespace bank
