#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace bank {

// The filter texts the windows put on a dataset: comparisons of a field with a literal, joined with AND and OR,
// with NOT and parentheses. "c1<>'xx'", "A13=61 and a10 like '01*' and f1<>1", "q >=3".
// Text compares without regard to case; LIKE takes * or % for any run and ? or _ for one character; a null field
// satisfies no comparison, as in SQL.
class FilterExpression
{
public:
    FilterExpression() = default;
    // Throws std::invalid_argument on a text it cannot read, and on parentheses and NOT nested deeper than 64
    // levels (runs of AND and OR may be as long as they like).
    static FilterExpression parse(const QString &text);

    bool isEmpty() const { return !m_root; }
    // fieldValue looks a field up by name; it returns an invalid QVariant for an unknown field.
    bool matches(const std::function<QVariant(const QString &)> &fieldValue) const;
    QStringList fieldNames() const;

    struct Node;

private:
    std::shared_ptr<const Node> m_root;
};

// Compares two field values for sorting and filtering: numbers as numbers, text without regard to case,
// nulls before everything else.
int compareValues(const QVariant &a, const QVariant &b);
bool likeMatch(const QString &text, const QString &pattern);

} // namespace bank
