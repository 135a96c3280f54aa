#pragma once

#include <QString>
#include <stdexcept>

namespace bank {

// A failure of the database engine: its result code and its own message, so a caller can tell a wrong key (26)
// from a damaged file (11) or a busy bank (5), and a window can turn it into the program's words. The engine's
// text is for the log only; it is never shown to the candidate.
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

// A file or folder beside the bank that cannot be found, read or written (the key setting, the bank file, the
// backup folder): not an engine failure, so it carries the path and what was tried rather than a result code.
class FileError : public std::runtime_error
{
public:
    enum class Kind
    {
        Missing,  // the file does not exist
        Empty,    // the file has no bytes (it would open as an empty bank)
        ReadOnly, // the file or its folder cannot be written
        Full,     // no space left
        Folder,   // a folder stands where the file should be
        Other
    };
    FileError(Kind kind, const QString &path, const QString &message);

    Kind kind() const { return m_kind; }
    QString path() const { return m_path; }
    QString message() const { return m_message; }

private:
    Kind m_kind;
    QString m_path;
    QString m_message;
};

// A table or column that is not as the program expects it (a paper table without its columns, a name that is
// not a paper name): the bank's content, not the engine, is at fault.
class SchemaError : public std::runtime_error
{
public:
    explicit SchemaError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Primary result codes the callers test by name (extended codes are reduced to these).
namespace DbCode {
constexpr int Error = 1;
constexpr int Busy = 5;
constexpr int Locked = 6;
constexpr int NoMemory = 7;
constexpr int ReadOnly = 8;
constexpr int IoError = 10;
constexpr int Corrupt = 11;
constexpr int Full = 13;
constexpr int CantOpen = 14;
constexpr int Constraint = 19;
constexpr int Misuse = 21;
constexpr int NotADatabase = 26;
} // namespace DbCode

} // namespace bank
