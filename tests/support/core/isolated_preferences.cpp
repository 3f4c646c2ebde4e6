/*
 * Moves the global preferences store onto a settings.ini inside a temporary directory and onto an
 * in-memory secret backend. On destruction it installs a fresh empty backend and clears the file
 * override.
 */
#include "support/core/isolated_preferences.h"

#include "core/settings/user_settings.h"
#include "support/core/await.h"

#include <QFile>

namespace testsupport {

IsolatedPreferences::IsolatedPreferences()
{
    settings::setUserSettingsFileForTesting(settingsFile());
    shared::PreferencesStore::reset(std::make_unique<shared::MemorySecretBackend>());
}

IsolatedPreferences::~IsolatedPreferences()
{
    shared::PreferencesStore::reset(std::make_unique<shared::MemorySecretBackend>());
    settings::setUserSettingsFileForTesting({});
}

QString IsolatedPreferences::settingsFile() const
{
    return m_dir.filePath(QStringLiteral("settings.ini"));
}

QByteArray IsolatedPreferences::settingsFileBytes() const
{
    QFile file(settingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

shared::MemorySecretBackend &IsolatedPreferences::secrets() const
{
    // The dynamic_cast on a reference throws std::bad_cast if the store's current backend is not a
    // MemorySecretBackend.
    return dynamic_cast<shared::MemorySecretBackend &>(
        shared::PreferencesStore::instance().secrets());
}

void IsolatedPreferences::restart()
{
    // Copies the current secrets before reset replaces the store, so the new store starts with the
    // same secrets.
    auto copy = std::make_unique<shared::MemorySecretBackend>(secrets());
    shared::PreferencesStore::reset(std::move(copy));
}

std::optional<QString> IsolatedPreferences::stored(const QString &key) const
{
    return await(shared::PreferencesStore::instance().text(key));
}

} // namespace testsupport
