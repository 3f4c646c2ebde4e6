#pragma once

#include "core/state/provider.h"
#include "core/state/state_notifier.h"
#include "features/shared/infrastructure/services/key_value_storage_service.h"
#include "features/users/domain/repositories/user_repository.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// The create-user holder; the user loader of the edit screen has the same names in
// users::load_user.
namespace users::create_user {

struct UserState
{
    QString errorMessage;
    QString successMessage;

    [[nodiscard]] UserState copyWith(std::optional<QString> errorMessage = {},
                                     std::optional<QString> successMessage = {}) const
    {
        return UserState {errorMessage ? std::move(*errorMessage) : this->errorMessage,
                          successMessage ? std::move(*successMessage) : this->successMessage};
    }
};

class UserNotifier : public state::StateNotifier<UserState>
{
public:
    UserNotifier(std::shared_ptr<UserRepository> repository,
                 std::shared_ptr<shared::KeyValueStorageService> keyValueStorageService);

    // True when the server created the user; otherwise the reason is in errorMessage.
    QCoro::Task<bool> createUser(QString usuario, QString password, QString nombre, QString role,
                                 QString rfc);
    void error(const QString &message);

private:
    std::shared_ptr<UserRepository> m_repository;
    std::shared_ptr<shared::KeyValueStorageService> m_keyValueStorageService;
};

// Lives for the whole run with a repository of its own, so its last message outlives the screen.
extern const state::Provider<UserNotifier> userProvider;

} // namespace users::create_user
