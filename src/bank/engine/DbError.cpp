/*
 * Builds the three exception types: each keeps its own fields and hands std::runtime_error one
 * joined text, "[code] message", "path: message" or the bare message.
 */
#include "bank/engine/DbError.h"

namespace bank {

DbError::DbError(int code, const QString &message)
    : std::runtime_error(QStringLiteral("[%1] %2").arg(code).arg(message).toStdString()), m_code(code),
      m_message(message)
{
}

FileError::FileError(Kind kind, const QString &path, const QString &message)
    : std::runtime_error(QStringLiteral("%1: %2").arg(path, message).toStdString()), m_kind(kind), m_path(path),
      m_message(message)
{
}

SchemaError::SchemaError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}

} // namespace bank
