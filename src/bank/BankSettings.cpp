#include "bank/BankSettings.h"

#include "bank/Schema.h"

#include <QSettings>

namespace bank {

QByteArray bankKey(const QString &appPath)
{
    const QSettings settings(appPath + QLatin1String(Schema::kSettingsFile), QSettings::IniFormat);
    return settings.value(QStringLiteral("password")).toString().toUtf8();
}

QString bankPath(const QString &appPath)
{
    return appPath + QLatin1String(Schema::kBankFile);
}

} // namespace bank
