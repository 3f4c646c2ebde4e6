/*
 * Implements PreferencesStore, a lazily created singleton that sends the key "token" to a
 * SecretBackend and every other key to the user settings file, with a shared Memory cache in front
 * of both. Reads check the cache first and, on a miss, fill it from the backing store, caching
 * absence too. Writes and removals update the cache before the backend, so the next read sees
 * them. Coroutines copy the shared_ptrs they need before awaiting, so a store replaced by reset()
 * while they wait is not touched afterwards.
 */
#include "features/shared/infrastructure/services/preferences_store.h"

#include "core/async/fire_and_forget.h"
#include "core/settings/user_settings.h"

#include <QLoggingCategory>
#include <QSettings>

namespace shared {

Q_LOGGING_CATEGORY(lcPrefs, "portal.preferences")

namespace {
// A function-local static, so the slot exists on first use; instance() fills it lazily and reset()
// replaces it, destroying the previous store.
std::unique_ptr<PreferencesStore> &storage()
{
    static std::unique_ptr<PreferencesStore> store;
    return store;
}
} // namespace

PreferencesStore::PreferencesStore(std::unique_ptr<SecretBackend> secrets)
    : m_settings(settings::openUserSettings())
    , m_secrets(std::move(secrets))
{ }

PreferencesStore &PreferencesStore::instance()
{
    auto &store = storage();
    if (!store)
        store.reset(new PreferencesStore(std::make_unique<KeychainSecretBackend>(
            QStringLiteral("Orvel Portal Distribuidores"))));
    return *store;
}

void PreferencesStore::reset(std::unique_ptr<SecretBackend> secrets)
{
    storage().reset(new PreferencesStore(std::move(secrets)));
}

bool PreferencesStore::isSecretKey(const QString &key)
{
    return key == u"token";
}

void PreferencesStore::Memory::noteSecretStoreMissing()
{
    // Warns once per Memory, so a store made by reset() warns again.
    if (!warnedNoSecretStore) {
        warnedNoSecretStore = true;
        qCWarning(lcPrefs, "No credential store is available: the session is kept in memory only");
    }
}

QCoro::Task<std::optional<QVariant>> PreferencesStore::value(QString key)
{
    auto memory = m_memory;
    const auto known = memory->values.constFind(key);
    // A cached entry answers even when it records absence, so a missing token costs one
    // credential-store read rather than one per call.
    if (known != memory->values.constEnd())
        co_return *known;
    std::optional<QVariant> found;
    if (isSecretKey(key)) {
        auto secrets = m_secrets;
        const auto result = co_await secrets->read(key);
        // From here on only what this coroutine holds itself.
        if (!result.available)
            memory->noteSecretStoreMissing();
        // An unavailable store gives no value, which is then cached as absent, the same as a
        // missing entry.
        if (result.value)
            found = QVariant(*result.value);
        // A write that happened while the store answered wins over what it read.
        const auto raced = memory->values.constFind(key);
        if (raced != memory->values.constEnd())
            co_return *raced;
    } else if (m_settings->contains(key)) {
        found = m_settings->value(key);
    }
    // Cached whether found or not, so later reads of this key never reach the settings file or the
    // credential store again.
    memory->values.insert(key, found);
    co_return found;
}

QCoro::Task<std::optional<QString>> PreferencesStore::text(QString key)
{
    const auto v = co_await value(key);
    if (!v)
        co_return std::nullopt;
    // An integer written with setInteger reads back here as its decimal text.
    co_return v->toString();
}

QCoro::Task<std::optional<qint64>> PreferencesStore::integer(QString key)
{
    const auto v = co_await value(key);
    if (!v)
        co_return std::nullopt;
    // Text that is not a number converts to 0, not to absent.
    co_return v->toLongLong();
}

void PreferencesStore::setText(const QString &key, const QString &value)
{
    m_memory->values.insert(key, QVariant(value));
    if (isSecretKey(key)) {
        // Visible at once through the memory copy; the credential store catches up.
        auto write = [](std::shared_ptr<SecretBackend> secrets, QString k, QString v,
                        std::shared_ptr<Memory> memory) -> QCoro::Task<void> {
            const bool stored = co_await secrets->write(k, v);
            if (!stored)
                memory->noteSecretStoreMissing();
        };
        async::fireAndForget(write(m_secrets, key, value, m_memory),
                             QStringLiteral("storing the session"));
        return;
    }
    m_settings->setValue(key, value); // QSettings writes the file in the background
}

void PreferencesStore::setInteger(const QString &key, qint64 value)
{
    m_memory->values.insert(key, QVariant(value));
    m_settings->setValue(key, value);
}

QCoro::Task<bool> PreferencesStore::remove(QString key)
{
    // Recorded as known-absent first, so reads made during the awaited removal already answer
    // none.
    m_memory->values.insert(key, std::nullopt);
    if (isSecretKey(key)) {
        auto memory = m_memory;
        auto secrets = m_secrets;
        const bool removed = co_await secrets->remove(key);
        if (!removed)
            memory->noteSecretStoreMissing();
        // Without a credential store the token only ever lived in memory, which is now clear.
        co_return true;
    }
    m_settings->remove(key);
    // sync() forces the write now, so status() reflects the outcome of this removal.
    m_settings->sync();
    co_return m_settings->status() == QSettings::NoError;
}

} // namespace shared
