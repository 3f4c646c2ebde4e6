#pragma once

#include <QSettings>
#include <QString>

#include <memory>

namespace settings {

// The per-user INI settings file (the same format on every OS). Tests point it elsewhere.
[[nodiscard]] std::unique_ptr<QSettings> openUserSettings();
void setUserSettingsFileForTesting(const QString &path);
[[nodiscard]] QString userSettingsFile();

} // namespace settings
