/*
 * Forwards each storage hook to the process-wide PreferencesStore. The store is fetched again on
 * every call, so one swapped in by PreferencesStore::reset is used at once. Writes finish
 * synchronously on the store's memory copy, while reads and removal await the store.
 */
#include "features/shared/infrastructure/services/key_value_storage_service_impl.h"

#include "features/shared/infrastructure/services/preferences_store.h"

namespace shared {

PreferencesStore &KeyValueStorageServiceImpl::getSharedPrefs()
{
    return PreferencesStore::instance();
}

QCoro::Task<bool> KeyValueStorageServiceImpl::removeKey(QString key)
{
    co_return co_await getSharedPrefs().remove(std::move(key));
}

QCoro::Task<void> KeyValueStorageServiceImpl::setText(QString key, QString value)
{
    // The returned task is already finished, and the store makes the written value readable at
    // once.
    getSharedPrefs().setText(key, value);
    co_return;
}

QCoro::Task<void> KeyValueStorageServiceImpl::setInteger(QString key, qint64 value)
{
    getSharedPrefs().setInteger(key, value);
    co_return;
}

QCoro::Task<std::optional<QString>> KeyValueStorageServiceImpl::getText(QString key)
{
    co_return co_await getSharedPrefs().text(std::move(key));
}

QCoro::Task<std::optional<qint64>> KeyValueStorageServiceImpl::getInteger(QString key)
{
    co_return co_await getSharedPrefs().integer(std::move(key));
}

} // namespace shared
