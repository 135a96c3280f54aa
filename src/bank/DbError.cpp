#include "bank/DbError.h"

namespace bank {

DbError::DbError(int code, const QString &message)
    : std::runtime_error(QStringLiteral("[%1] %2").arg(code).arg(message).toStdString()), m_code(code),
      m_message(message)
{
}

} // namespace bank
