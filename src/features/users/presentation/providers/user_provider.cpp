/*
 * Loads one user by id for the edit screen. The factory starts the load as soon as the notifier
 * exists: it reads the saved token, asks the shared repository for the user, then publishes the
 * user with isLoading cleared. Each id gets its own notifier, disposed with its screen.
 */
#include "features/users/presentation/providers/user_provider.h"

#include "core/async/fire_and_forget.h"
#include "features/shared/infrastructure/services/key_value_storage_service_impl.h"
#include "features/users/presentation/providers/users_repository_provider.h"

namespace users::load_user {

using namespace Qt::StringLiterals;

UserNotifier::UserNotifier(std::shared_ptr<shared::KeyValueStorageService> keyValueStorageService,
                           qint64 id, std::shared_ptr<UserRepository> repository)
    : StateNotifier(UserState {id, nullptr, true})
    , m_keyValueStorageService(std::move(keyValueStorageService))
    , m_repository(std::move(repository))
{ }

std::shared_ptr<UserNotifier>
UserNotifier::create(std::shared_ptr<shared::KeyValueStorageService> keyValueStorageService,
                     qint64 id, std::shared_ptr<UserRepository> repository)
{
    auto notifier = std::make_shared<UserNotifier>(std::move(keyValueStorageService), id,
                                                   std::move(repository));
    // The load is not awaited: create returns at once, and the state changes when the user
    // arrives.
    async::fireAndForget(notifier->loadUser(), u"loading a user"_s);
    return notifier;
}

QCoro::Task<void> UserNotifier::loadUser()
{
    auto self = sharedSelf<UserNotifier>();
    try {
        auto read = self->m_keyValueStorageService->getValue<QString>(u"token"_s);
        const QString token = (co_await std::move(read)).value_or(QString());
        // The id comes from the state, where the constructor set it and nothing changes it.
        auto call = self->m_repository->getUser(token, self->state().id);
        User loaded = co_await std::move(call);
        // The user is shared as const, so every screen holding it sees the same fixed snapshot.
        self->setState(
            UserState {self->state().id, std::make_shared<const User>(std::move(loaded)), false});
    } catch (...) {
        // Not reported: the screen keeps its loader until the user goes back.
    }
}

const state::ProviderFamily<UserNotifier, qint64> userProvider
    = state::ProviderFamily<UserNotifier, qint64>::autoDispose(
        [](state::Ref &ref, const qint64 &id) {
            return UserNotifier::create(std::make_shared<shared::KeyValueStorageServiceImpl>(), id,
                                        ref.watch(usersRepositoryProvider));
        },
        "userProvider");

} // namespace users::load_user
