#pragma once

#include "features/shared/infrastructure/services/secret_backend.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QSettings;

namespace shared {

// The process-wide preferences store: text and integer values in the per-user settings file,
// secrets (the key "token") in the OS credential store, and an in-memory copy of everything so
// that a value is visible the moment it is written.
class PreferencesStore
{
public:
    static PreferencesStore &instance();

    // Tests: an isolated settings file and an in-memory secret backend; drops the memory copy.
    static void reset(std::unique_ptr<SecretBackend> secrets);

    [[nodiscard]] static bool isSecretKey(const QString &key);

    QCoro::Task<std::optional<QString>> text(QString key);
    QCoro::Task<std::optional<qint64>> integer(QString key);
    void setText(const QString &key, const QString &value);
    void setInteger(const QString &key, qint64 value);
    QCoro::Task<bool> remove(QString key);

    [[nodiscard]] SecretBackend &secrets() { return *m_secrets; }

private:
    explicit PreferencesStore(std::unique_ptr<SecretBackend> secrets);
    QCoro::Task<std::optional<QVariant>> value(QString key);

    // What the store's coroutines still need after an await. They hold it themselves, so a store
    // replaced or destroyed meanwhile (tests, the end of the run) is never touched again.
    struct Memory
    {
        QHash<QString, std::optional<QVariant>> values; // a key here is known; none means absent
        bool warnedNoSecretStore = false;
        void noteSecretStoreMissing();
    };

    std::unique_ptr<QSettings> m_settings;
    std::shared_ptr<SecretBackend> m_secrets;
    std::shared_ptr<Memory> m_memory = std::make_shared<Memory>();
};

} // namespace shared
