#include "bank/engine/UpdatableQuery.h"

#include "bank/engine/Database.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace bank::UpdatableQuery {

namespace {

// Just enough of SQLite's lexical rules to find the query's own clauses: literals, quoted names and comments
// are single tokens (so "union" inside a text is no compound), and every token knows its parenthesis depth
// (so a subquery's FROM is not the query's).
struct Token
{
    enum Kind
    {
        Word,   // unquoted name or keyword
        Quoted, // "name", [name] or `name`; text holds the name
        Literal,
        Punct
    } kind = Punct;
    QString text;
    qsizetype begin = 0; // where the token starts in the SQL text
    int depth = 0;
};

[[noreturn]] void refuse(const std::string &why)
{
    throw std::invalid_argument(why);
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c.unicode() >= 0x80;
}

std::vector<Token> tokenize(const QString &sql)
{
    std::vector<Token> tokens;
    int depth = 0;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    auto closing = [&](QChar close, bool doubled) {
        // Returns the text between the opening character at i and its closing character.
        QString text;
        for (qsizetype j = i + 1; j < n; ++j) {
            if (sql.at(j) != close) {
                text += sql.at(j);
                continue;
            }
            if (doubled && j + 1 < n && sql.at(j + 1) == close) {
                text += close;
                ++j;
                continue;
            }
            i = j + 1;
            return text;
        }
        refuse("the query has an unclosed quote or bracket");
    };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            const qsizetype eol = sql.indexOf(QLatin1Char('\n'), i);
            i = eol < 0 ? n : eol + 1;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype close = sql.indexOf(QLatin1String("*/"), i + 2);
            if (close < 0)
                refuse("the query has an unclosed comment");
            i = close + 2;
            continue;
        }
        Token tok;
        tok.begin = i;
        tok.depth = depth;
        if (c == QLatin1Char('\'')) {
            tok.kind = Token::Literal;
            tok.text = closing(c, true);
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`')) {
            tok.kind = Token::Quoted;
            tok.text = closing(c, true);
        } else if (c == QLatin1Char('[')) {
            tok.kind = Token::Quoted;
            tok.text = closing(QLatin1Char(']'), false);
        } else if (isWordChar(c) || c == QLatin1Char('?') || c == QLatin1Char(':') || c == QLatin1Char('@')) {
            // Names, keywords, numbers and parameters; only names and keywords are ever looked at.
            const qsizetype start = i++;
            while (i < n && isWordChar(sql.at(i)))
                ++i;
            tok.kind = c.isLetter() || c == QLatin1Char('_') ? Token::Word : Token::Literal;
            tok.text = sql.mid(start, i - start);
        } else {
            tok.kind = Token::Punct;
            tok.text = QString(c);
            ++i;
            if (c == QLatin1Char('('))
                ++depth;
            else if (c == QLatin1Char(')'))
                tok.depth = --depth;
        }
        tokens.push_back(std::move(tok));
    }
    return tokens;
}

bool isWord(const Token &tok, QLatin1String word)
{
    return tok.kind == Token::Word && tok.text.compare(word, Qt::CaseInsensitive) == 0;
}

bool isAnyWord(const Token &tok, std::initializer_list<const char *> words)
{
    for (const char *word : words)
        if (isWord(tok, QLatin1String(word)))
            return true;
    return false;
}

bool isPunct(const Token &tok, char c)
{
    return tok.kind == Token::Punct && tok.text == QLatin1Char(c);
}

bool isName(const Token &tok)
{
    return tok.kind == Token::Word || tok.kind == Token::Quoted;
}

// Words that may follow a table in FROM without being its alias.
bool endsTableReference(const Token &tok)
{
    return isAnyWord(tok, {"on",    "using",  "join",    "left",      "right",  "full",    "inner",
                           "outer", "cross",  "natural", "where",     "group",  "having",  "order",
                           "limit", "window", "union",   "intersect", "except", "indexed", "not"});
}

// True when the token before position k (all at depth 0) starts a table reference: FROM, a comma or JOIN.
bool startsTableReference(const std::vector<Token> &tokens, size_t k)
{
    if (k == 0)
        return false;
    const Token &prev = tokens[k - 1];
    return prev.depth == 0 &&
           (isWord(prev, QLatin1String("from")) || isWord(prev, QLatin1String("join")) || isPunct(prev, ','));
}

} // namespace

QString withRowId(const QString &sql, const QString &table, const QString &rowidField)
{
    const std::vector<Token> tokens = tokenize(sql);
    if (tokens.empty() || !isWord(tokens[0], QLatin1String("select")))
        refuse("an updatable query must be a plain SELECT");
    if (tokens.size() > 1 && isWord(tokens[1], QLatin1String("distinct")))
        refuse("an updatable query cannot use DISTINCT: its rows are not rows of one table");

    // The query's own clauses are the tokens outside parentheses, up to a closing semicolon.
    size_t from = 0, fromEnd = tokens.size();
    for (size_t k = 1; k < tokens.size(); ++k) {
        const Token &tok = tokens[k];
        if (tok.depth != 0)
            continue;
        if (isPunct(tok, ';')) {
            fromEnd = std::min(fromEnd, k);
            break;
        }
        if (isAnyWord(tok, {"union", "intersect", "except"}))
            refuse("an updatable query cannot be a compound select (" + tok.text.toUpper().toStdString() + ")");
        if (isWord(tok, QLatin1String("group")))
            refuse("an updatable query cannot use GROUP BY: its rows are not rows of one table");
        if (from == 0 && isWord(tok, QLatin1String("from")))
            from = k;
        else if (from != 0 && fromEnd == tokens.size() &&
                 isAnyWord(tok, {"where", "having", "order", "limit", "window"}))
            fromEnd = k;
    }

    std::vector<size_t> named;
    for (size_t k = from + 1; from != 0 && k < fromEnd; ++k) {
        const Token &tok = tokens[k];
        if (tok.depth != 0 || !isName(tok) || tok.text.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        // "main.tab_answ": the schema name stands where the table would.
        const bool qualified =
            k >= 2 && isPunct(tokens[k - 1], '.') && isName(tokens[k - 2]) && startsTableReference(tokens, k - 2);
        if (qualified || startsTableReference(tokens, k))
            named.push_back(k);
    }
    const std::string tableName = table.toStdString();
    if (named.empty())
        refuse("an updatable query must name its update table " + tableName + " in its own FROM clause");
    if (named.size() > 1)
        refuse("an updatable query names its update table " + tableName + " more than once");

    QString qualifier = table;
    size_t next = named.front() + 1;
    if (next < fromEnd && isWord(tokens[next], QLatin1String("as")))
        ++next;
    if (next < fromEnd && tokens[next].depth == 0 && isName(tokens[next]) && !endsTableReference(tokens[next]))
        qualifier = tokens[next].text;

    // The rowid goes last among the result columns, so that "order by 2" still means the query's second column.
    QString result = sql;
    result.insert(tokens[from].begin,
                  QStringLiteral(", %1.rowid AS %2 ").arg(quoteIdentifier(qualifier), quoteIdentifier(rowidField)));
    return result;
}

QStringList columnOrigins(Database &db, const QString &sql, const QString &table)
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *raw = nullptr;
    const int rc = sqlite3_prepare_v2(db.handle(), utf8.constData(), int(utf8.size()), &raw, nullptr);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> stmt(raw, sqlite3_finalize);
    if (rc != SQLITE_OK)
        db.fail(rc);
    QStringList origins;
    const int columns = sqlite3_column_count(raw);
    for (int c = 0; c < columns; ++c) {
        const char *schema = sqlite3_column_database_name(raw, c);
        const char *owner = sqlite3_column_table_name(raw, c);
        const char *origin = sqlite3_column_origin_name(raw, c);
        const bool ours = schema && owner && origin && qstrcmp(schema, "main") == 0 &&
                          QString::fromUtf8(owner).compare(table, Qt::CaseInsensitive) == 0;
        origins << (ours ? QString::fromUtf8(origin) : QString());
    }
    return origins;
}

} // namespace bank::UpdatableQuery
