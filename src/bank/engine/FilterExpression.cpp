/*
 * Reads a filter text into a tree of shared, immutable nodes and tests rows against it. A
 * hand-written tokenizer feeds a recursive-descent parser whose levels are OR, then AND, then NOT
 * and parentheses, then a single comparison, so AND binds tighter than OR. parse builds the tree
 * once, matches walks it for each row through the caller's field lookup, and fieldNames lists the
 * fields it uses. compareValues and likeMatch serve the evaluation and are also used by other
 * callers that sort or compare values.
 */
#include "bank/engine/FilterExpression.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace bank {

// Compare nodes use field, op and literal, IsNull and IsNotNull use field only, and And, Or and
// Not use operands only.
struct FilterExpression::Node
{
    enum Kind
    {
        And,
        Or,
        Not,
        Compare,
        IsNull,
        IsNotNull
    } kind = Compare;
    QString op; // =, <>, <, >, <=, >=, like
    QString field;
    QVariant literal;
    // And, Or: every operand of one run ("a=1 and b=2 and c=3" is one node), so that a long run costs no depth;
    // Not: its one operand.
    std::vector<std::shared_ptr<const Node>> operands;
};

namespace {

using NodePtr = std::shared_ptr<const FilterExpression::Node>;
using Node = FilterExpression::Node;

struct Token
{
    enum Kind
    {
        End,
        Word,
        Number,
        String,
        Op,
        Open,
        Close
    } kind = End;
    QString text;
};

// Parentheses and NOT nest; deeper texts are refused rather than read by ever deeper recursion.
constexpr int kMaxDepth = 64;

class Parser
{
public:
    // Reads the first token at once, so each parse step finds m_tok already holding the next
    // unread token.
    explicit Parser(const QString &text) : m_text(text) { advance(); }

    NodePtr parseAll()
    {
        // Anything left after a complete expression makes the whole text unreadable rather than
        // being ignored: a stray ')' in "a=1)" is one example.
        NodePtr node = parseOr();
        if (m_tok.kind != Token::End)
            fail();
        return node;
    }

private:
    [[noreturn]] void fail() const { throw std::invalid_argument("cannot read filter: " + excerpt()); }

    std::string excerpt() const
    {
        constexpr qsizetype kShown = 200;
        return m_text.size() <= kShown ? m_text.toStdString() : m_text.left(kShown).toStdString() + "...";
    }

    bool isKeyword(const char *word) const
    {
        // Keywords are ordinary Word tokens matched without regard to case, so "AND" and "and"
        // both join a run.
        return m_tok.kind == Token::Word && m_tok.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    void advance()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
        m_tok = Token();
        if (m_pos >= m_text.size())
            return;
        const QChar c = m_text.at(m_pos);
        if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            m_tok.kind = c == QLatin1Char('(') ? Token::Open : Token::Close;
            ++m_pos;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('#')) {
            // 'text' with '' for a quote inside; #date# as ADO writes dates.
            const QChar quote = c;
            QString value;
            ++m_pos;
            for (;;) {
                if (m_pos >= m_text.size())
                    fail();
                if (m_text.at(m_pos) == quote) {
                    // Only single quotes double as an escape, so 'it''s' yields it's. Inside #...#
                    // a second # simply closes the literal.
                    if (quote == QLatin1Char('\'') && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == quote) {
                        value += quote;
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                value += m_text.at(m_pos++);
            }
            m_tok = {Token::String, value};
        } else if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=')) {
            QString op(c);
            ++m_pos;
            // A second character is taken only after < or >, and only if it is = or >. This forms
            // <=, <>, >= and >>, and >> is refused. An = stays alone, so "a==1" fails where a
            // literal is expected.
            if (m_pos < m_text.size() &&
                (m_text.at(m_pos) == QLatin1Char('=') || m_text.at(m_pos) == QLatin1Char('>')) &&
                c != QLatin1Char('=')) {
                op += m_text.at(m_pos++);
                if (op == QLatin1String(">>"))
                    fail();
            }
            m_tok = {Token::Op, op};
        } else if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('.')) && m_pos + 1 < m_text.size() &&
                                   m_text.at(m_pos + 1).isDigit())) {
            const qsizetype start = m_pos++;
            while (m_pos < m_text.size() && (m_text.at(m_pos).isDigit() || m_text.at(m_pos) == QLatin1Char('.')))
                ++m_pos;
            m_tok = {Token::Number, m_text.mid(start, m_pos - start)};
        } else if (c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('[')) {
            if (c == QLatin1Char('[')) {
                // [name] takes everything up to the first ], spaces included, so [Paper name] is
                // one field. A missing ] fails.
                const qsizetype close = m_text.indexOf(QLatin1Char(']'), m_pos);
                if (close < 0)
                    fail();
                m_tok = {Token::Word, m_text.mid(m_pos + 1, close - m_pos - 1)};
                m_pos = close + 1;
                return;
            }
            const qsizetype start = m_pos++;
            while (m_pos < m_text.size() &&
                   (m_text.at(m_pos).isLetterOrNumber() || m_text.at(m_pos) == QLatin1Char('_')))
                ++m_pos;
            m_tok = {Token::Word, m_text.mid(start, m_pos - start)};
        } else {
            fail();
        }
    }

    // OR runs are made of AND runs, and AND runs of unary terms, so "a=1 or b=2 and c=3" groups as
    // a=1 or (b=2 and c=3).
    NodePtr parseOr() { return parseRun(Node::Or, "or"); }
    NodePtr parseAnd() { return parseRun(Node::And, "and"); }

    // One operand, or a node holding every operand joined by the keyword.
    NodePtr parseRun(Node::Kind kind, const char *keyword)
    {
        // A lone operand is returned bare, so "a=1" is a Compare node with no wrapping And or Or.
        NodePtr first = kind == Node::Or ? parseAnd() : parseUnary();
        if (!isKeyword(keyword))
            return first;
        auto node = std::make_shared<Node>();
        node->kind = kind;
        node->operands.push_back(first);
        // Each further keyword adds an operand to the same node, so a run of any length stays one
        // level deep.
        while (isKeyword(keyword)) {
            advance();
            node->operands.push_back(kind == Node::Or ? parseAnd() : parseUnary());
        }
        return node;
    }

    NodePtr parseUnary()
    {
        // Only NOT and an opening parenthesis count toward the limit. With 64 allowed, a 65th
        // nested "(" or "not" throws.
        const bool negated = isKeyword("not");
        if (!negated && m_tok.kind != Token::Open)
            return parseComparison();
        if (++m_depth > kMaxDepth)
            throw std::invalid_argument("filter nests deeper than " + std::to_string(kMaxDepth) +
                                        " levels: " + excerpt());
        advance();
        NodePtr result;
        if (negated) {
            auto node = std::make_shared<Node>();
            node->kind = Node::Not;
            // NOT takes the next unary term only: "not a=1 and b=2" is (not a=1) and b=2.
            node->operands.push_back(parseUnary());
            result = node;
        } else {
            result = parseOr();
            if (m_tok.kind != Token::Close)
                fail();
            advance();
        }
        // The count is restored on the way out, so sibling groups such as "(a=1) or (b=2)" each
        // start from the same depth.
        --m_depth;
        return result;
    }

    NodePtr parseComparison()
    {
        // A comparison must begin with a field name, so "1=a" fails.
        if (m_tok.kind != Token::Word)
            fail();
        auto node = std::make_shared<Node>();
        node->field = m_tok.text;
        advance();
        if (isKeyword("is")) {
            advance();
            node->kind = Node::IsNull;
            if (isKeyword("not")) {
                node->kind = Node::IsNotNull;
                advance();
            }
            if (!isKeyword("null"))
                fail();
            advance();
            return node;
        }
        if (isKeyword("like")) {
            node->op = QStringLiteral("like");
        } else if (m_tok.kind == Token::Op) {
            node->op = m_tok.text;
        } else {
            fail();
        }
        advance();
        // Numbers are stored as double: "q >=3" keeps 3.0 and later compares numerically.
        if (m_tok.kind == Token::Number) {
            bool ok = false;
            const double number = m_tok.text.toDouble(&ok);
            if (!ok)
                fail();
            node->literal = number;
        } else if (m_tok.kind == Token::String) {
            node->literal = m_tok.text;
        } else if (isKeyword("null")) {
            node->literal = QVariant();
        } else {
            fail();
        }
        advance();
        return node;
    }

    QString m_text;
    qsizetype m_pos = 0;
    Token m_tok;
    int m_depth = 0;
};

// Bool and the narrow integer types count as numbers here, so a true field compares as 1.
bool isNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool evaluate(const Node &node, const std::function<QVariant(const QString &)> &fieldValue)
{
    switch (node.kind) {
    case Node::And:
        // all_of and any_of stop at the first deciding operand, so the fields of later operands
        // may never be looked up.
        return std::all_of(node.operands.begin(), node.operands.end(),
                           [&](const NodePtr &operand) { return evaluate(*operand, fieldValue); });
    case Node::Or:
        return std::any_of(node.operands.begin(), node.operands.end(),
                           [&](const NodePtr &operand) { return evaluate(*operand, fieldValue); });
    case Node::Not:
        return !evaluate(*node.operands.front(), fieldValue);
    case Node::IsNull:
        return fieldValue(node.field).isNull();
    case Node::IsNotNull:
        return !fieldValue(node.field).isNull();
    case Node::Compare:
        break;
    }
    const QVariant value = fieldValue(node.field);
    // A null on either side makes every operator false, <> included, so a null f1 fails both
    // "f1=1" and "f1<>1".
    if (value.isNull() || node.literal.isNull())
        return false;
    if (node.op == QLatin1String("like"))
        return likeMatch(value.toString(), node.literal.toString());
    int cmp = 0;
    // A number literal makes the field be read as a number. Text is trimmed and parsed, so " 61"
    // equals 61, while text such as "x1" fails every operator.
    if (isNumeric(node.literal)) {
        bool ok = false;
        const double number = isNumeric(value) ? value.toDouble() : value.toString().trimmed().toDouble(&ok);
        if (!isNumeric(value) && !ok)
            return false;
        const double literal = node.literal.toDouble();
        cmp = number < literal ? -1 : (number > literal ? 1 : 0);
    } else {
        // A text literal goes through compareValues, so a numeric field against '61' is compared
        // as text.
        cmp = compareValues(value, node.literal);
    }
    if (node.op == QLatin1String("="))
        return cmp == 0;
    if (node.op == QLatin1String("<>"))
        return cmp != 0;
    if (node.op == QLatin1String("<"))
        return cmp < 0;
    if (node.op == QLatin1String(">"))
        return cmp > 0;
    if (node.op == QLatin1String("<="))
        return cmp <= 0;
    // The parser admits only six operators, so what remains here is >=.
    return cmp >= 0;
}

void collectFields(const Node &node, QStringList &names)
{
    // Operands are visited first, so names come out in the order of the text, each once whatever
    // its case: "A13=61 and a13<>1" gives A13 alone.
    for (const NodePtr &operand : node.operands)
        collectFields(*operand, names);
    if (!node.field.isEmpty() && !names.contains(node.field, Qt::CaseInsensitive))
        names << node.field;
}

} // namespace

FilterExpression FilterExpression::parse(const QString &text)
{
    FilterExpression expr;
    if (!text.trimmed().isEmpty())
        expr.m_root = Parser(text).parseAll();
    return expr;
}

bool FilterExpression::matches(const std::function<QVariant(const QString &)> &fieldValue) const
{
    // An empty expression, from blank text, matches every row.
    return !m_root || evaluate(*m_root, fieldValue);
}

QStringList FilterExpression::fieldNames() const
{
    QStringList names;
    if (m_root)
        collectFields(*m_root, names);
    return names;
}

int compareValues(const QVariant &a, const QVariant &b)
{
    // Null equals null and sorts before any value, so nulls gather at the start of an ascending
    // sort.
    const bool aNull = a.isNull(), bNull = b.isNull();
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    if (isNumeric(a) && isNumeric(b)) {
        // Unless one side is a double, both sides compare as 64-bit integers, which keeps integers
        // beyond a double's precision exact.
        if (a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double) {
            const qint64 x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QByteArray && b.typeId() == QMetaType::QByteArray)
        return a.toByteArray() < b.toByteArray() ? -1 : (a.toByteArray() == b.toByteArray() ? 0 : 1);
    // The result here has QString::compare's sign but not always a magnitude of 1; evaluate tests
    // only its sign or zero.
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

bool likeMatch(const QString &text, const QString &pattern)
{
    // Iterative wildcard match with one backtrack point: linear in practice, never recursive.
    qsizetype t = 0, p = 0, star = -1, mark = 0;
    auto isAny = [](QChar c) { return c == QLatin1Char('*') || c == QLatin1Char('%'); };
    auto isOne = [](QChar c) { return c == QLatin1Char('?') || c == QLatin1Char('_'); };
    // After a mismatch following a wildcard, the pattern returns to just past it and the wildcard
    // swallows one more character. For "0123" against "01*3", the * is marked at position 2, '2'
    // fails against '3', the match retries from position 3, and it succeeds.
    while (t < text.size()) {
        if (p < pattern.size() && !isAny(pattern.at(p)) &&
            (isOne(pattern.at(p)) || text.at(t).toCaseFolded() == pattern.at(p).toCaseFolded())) {
            ++t;
            ++p;
        } else if (p < pattern.size() && isAny(pattern.at(p))) {
            star = p++;
            mark = t;
        } else if (star >= 0) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    // Once the text is used up, the match succeeds only if the rest of the pattern is wildcards:
    // "01*" matches "01", "01?" does not.
    while (p < pattern.size() && isAny(pattern.at(p)))
        ++p;
    return p == pattern.size();
}

} // namespace bank
