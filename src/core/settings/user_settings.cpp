/*
 * Opens the per-user INI settings file: from a path set for tests when it is not empty, otherwise
 * at the user-scope location named by the organisation and application names.
 */
#include "core/settings/user_settings.h"

#include <QCoreApplication>

namespace settings {

namespace {
QString &overridePath()
{
    static QString path;
    return path;
}
} // namespace

std::unique_ptr<QSettings> openUserSettings()
{
    if (!overridePath().isEmpty())
        return std::make_unique<QSettings>(overridePath(), QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QCoreApplication::organizationName(),
                                       QCoreApplication::applicationName());
}

void setUserSettingsFileForTesting(const QString &path)
{
    overridePath() = path;
}

QString userSettingsFile()
{
    // Opens a settings object only to report which file it uses.
    return openUserSettings()->fileName();
}

} // namespace settings
