#pragma once

#include <QString>
#include <stdexcept>

namespace bank {

// A failure of the database engine: its result code and its own message, so a caller can tell a wrong key (26)
// from a damaged file (11) or a constraint, and a window can turn it into the program's words.
class DbError : public std::runtime_error
{
public:
    DbError(int code, const QString &message);

    int code() const { return m_code; }
    QString message() const { return m_message; }

private:
    int m_code;
    QString m_message;
};

// Result codes the callers test by name.
namespace DbCode {
constexpr int Error = 1;
constexpr int Corrupt = 11;
constexpr int CantOpen = 14;
constexpr int Constraint = 19;
constexpr int NotADatabase = 26;
constexpr int Misuse = 21;
} // namespace DbCode

} // namespace bank
