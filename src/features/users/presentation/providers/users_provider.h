#pragma once

#include "core/async/latest_request.h"
#include "core/state/provider.h"
#include "core/state/state_notifier.h"
#include "features/shared/infrastructure/services/key_value_storage_service.h"
#include "features/users/domain/entities/user.h"
#include "features/users/domain/repositories/user_repository.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace users {

struct UsersState
{
    QList<User> users;
    QString errorMessage;
    QString successMessage;

    [[nodiscard]] UsersState copyWith(std::optional<QList<User>> users = {},
                                      std::optional<QString> errorMessage = {},
                                      std::optional<QString> successMessage = {}) const
    {
        UsersState next = *this;
        if (users)
            next.users = std::move(*users);
        if (errorMessage)
            next.errorMessage = std::move(*errorMessage);
        if (successMessage)
            next.successMessage = std::move(*successMessage);
        return next;
    }
};

// The portal's users, and the delete and update operations that keep the list current.
class UsersNotifier : public state::StateNotifier<UsersState>
{
public:
    UsersNotifier(std::shared_ptr<shared::KeyValueStorageService> keyValueStorageService,
                  std::shared_ptr<UserRepository> repository);

    // A new holder that has already started loading the list.
    [[nodiscard]] static std::shared_ptr<UsersNotifier>
    create(std::shared_ptr<shared::KeyValueStorageService> keyValueStorageService,
           std::shared_ptr<UserRepository> repository);

    // Throws what the repository throws; the state stays as it was.
    QCoro::Task<void> getUsers();
    QCoro::Task<bool> deleteUser(qint64 id);
    void error(const QString &message);
    // Puts the server's answer in place of every row with the same e-mail address.
    QCoro::Task<bool> updateUser(QString usuario, QString password, QString nombre, QString role);

private:
    QCoro::Task<QString> token();

    std::shared_ptr<shared::KeyValueStorageService> m_keyValueStorageService;
    std::shared_ptr<UserRepository> m_repository;
    async::LatestRequest m_loads;
};

// Auto-disposing: alive while the list, or the edit form above it, watches it.
extern const state::Provider<UsersNotifier> usersProvider;

} // namespace users
