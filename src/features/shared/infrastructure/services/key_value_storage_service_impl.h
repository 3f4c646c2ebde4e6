/*
 * Declares the storage service the program uses, overriding removeKey and the four typed hooks;
 * the hooks stay protected, so callers reach them only through the base templates.
 */
#pragma once

#include "features/shared/infrastructure/services/key_value_storage_service.h"

namespace shared {

class PreferencesStore;

// Holds nothing: every call goes to the process-wide preferences store.
class KeyValueStorageServiceImpl : public KeyValueStorageService
{
public:
    QCoro::Task<bool> removeKey(QString key) override;

protected:
    QCoro::Task<void> setText(QString key, QString value) override;
    QCoro::Task<void> setInteger(QString key, qint64 value) override;
    QCoro::Task<std::optional<QString>> getText(QString key) override;
    QCoro::Task<std::optional<qint64>> getInteger(QString key) override;

private:
    [[nodiscard]] static PreferencesStore &getSharedPrefs();
};

} // namespace shared
