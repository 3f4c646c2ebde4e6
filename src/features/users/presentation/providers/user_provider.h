#pragma once

#include "core/state/provider.h"
#include "core/state/state_notifier.h"
#include "features/shared/infrastructure/services/key_value_storage_service.h"
#include "features/users/domain/entities/user.h"
#include "features/users/domain/repositories/user_repository.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// The edit screen's user loader; the create-user holder has the same names in users::create_user.
namespace users::load_user {

struct UserState
{
    qint64 id = 0;
    std::shared_ptr<const User> user; // null until loaded
    bool isLoading = true;

    [[nodiscard]] UserState copyWith(std::optional<qint64> id = {},
                                     std::optional<std::shared_ptr<const User>> user = {},
                                     std::optional<bool> isLoading = {}) const
    {
        return UserState {id.value_or(this->id), user ? std::move(*user) : this->user,
                          isLoading.value_or(this->isLoading)};
    }
};

class UserNotifier : public state::StateNotifier<UserState>
{
public:
    UserNotifier(std::shared_ptr<shared::KeyValueStorageService> keyValueStorageService, qint64 id,
                 std::shared_ptr<UserRepository> repository);

    // A new loader that has already started loading its user.
    [[nodiscard]] static std::shared_ptr<UserNotifier>
    create(std::shared_ptr<shared::KeyValueStorageService> keyValueStorageService, qint64 id,
           std::shared_ptr<UserRepository> repository);

    // A failed load leaves the state as it was, still loading.
    QCoro::Task<void> loadUser();

private:
    std::shared_ptr<shared::KeyValueStorageService> m_keyValueStorageService;
    std::shared_ptr<UserRepository> m_repository;
};

// One loader per user id, disposed when the edit screen closes.
extern const state::ProviderFamily<UserNotifier, qint64> userProvider;

} // namespace users::load_user
