#pragma once

#include <QByteArray>
#include <QString>

namespace bank {

// The bank's file inside the program folder, and the setting that holds its key.
inline constexpr const char *kBankFile = "data/ZOLQEB730618.db";
inline constexpr const char *kSettingsFile = "data/bank.ini";

// The bank's key lives in bank.ini beside the bank (key `password`), never in the program. It is read here, for
// the program and the bank tool alike, and handed to the engine; nothing logs or shows it.
QByteArray bankKey(const QString &appPath);
QString bankPath(const QString &appPath);

// The settings file beside a bank file, where the program looks for the bank's key.
QString settingsFileBeside(const QString &bankFile);
// The key a settings file holds; empty when the file or its password is missing.
QByteArray readBankKey(const QString &settingsFile);

} // namespace bank
