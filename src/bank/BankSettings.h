#pragma once

#include <QByteArray>
#include <QString>

namespace bank {

// The bank's key lives in data/bank.ini beside the bank (key `password`), never in the program. It is read here
// and handed to the engine; nothing logs or shows it.
QByteArray bankKey(const QString &appPath);
QString bankPath(const QString &appPath);

} // namespace bank
