#pragma once

#include "features/shared/infrastructure/services/preferences_store.h"
#include "features/shared/infrastructure/services/secret_backend.h"

#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace testsupport {

// Points the preferences store at a private settings file and an in-memory secret store for the
// life of the object.
class IsolatedPreferences
{
public:
    IsolatedPreferences();
    ~IsolatedPreferences();

    [[nodiscard]] QString settingsFile() const;
    [[nodiscard]] QByteArray settingsFileBytes() const;
    [[nodiscard]] shared::MemorySecretBackend &secrets() const;
    // What a restart would find: a new store over the same file and secrets.
    void restart();
    // Plain synchronous reads for assertions.
    [[nodiscard]] std::optional<QString> stored(const QString &key) const;

private:
    QTemporaryDir m_dir;
};

} // namespace testsupport
