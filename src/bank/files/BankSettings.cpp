#include "bank/files/BankSettings.h"

#include <QFileInfo>
#include <QSettings>

namespace bank {

QByteArray bankKey(const QString &appPath)
{
    return readBankKey(appPath + QLatin1String(kSettingsFile));
}

QString bankPath(const QString &appPath)
{
    return appPath + QLatin1String(kBankFile);
}

QString settingsFileBeside(const QString &bankFile)
{
    return QFileInfo(bankFile).absolutePath() + QLatin1Char('/') + QFileInfo(QLatin1String(kSettingsFile)).fileName();
}

QByteArray readBankKey(const QString &settingsFile)
{
    // QSettings reads a missing file as an empty one, which gives the empty key that callers refuse.
    const QSettings settings(settingsFile, QSettings::IniFormat);
    return settings.value(QStringLiteral("password")).toString().toUtf8();
}

} // namespace bank
