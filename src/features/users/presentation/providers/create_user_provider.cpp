/*
 * Implements the create-user holder. It reads the saved token, builds a request body from the five
 * fields and asks the repository to create the user. It then records either a success or an error
 * message in its state. The provider keeps one holder for the whole run, with its own repository
 * and key-value storage.
 */
#include "features/users/presentation/providers/create_user_provider.h"

#include "features/shared/infrastructure/services/key_value_storage_service_impl.h"
#include "features/users/infrastructure/errors/users_errors.h"
#include "features/users/infrastructure/repositories/user_repository_impl.h"

namespace users::create_user {

using namespace Qt::StringLiterals;

UserNotifier::UserNotifier(std::shared_ptr<UserRepository> repository,
                           std::shared_ptr<shared::KeyValueStorageService> keyValueStorageService)
    : StateNotifier(UserState {})
    , m_repository(std::move(repository))
    , m_keyValueStorageService(std::move(keyValueStorageService))
{ }

QCoro::Task<bool> UserNotifier::createUser(QString usuario, QString password, QString nombre,
                                           QString role, QString rfc)
{
    auto self = sharedSelf<UserNotifier>();
    std::optional<QString> failure;
    try {
        auto read = self->m_keyValueStorageService->getValue<QString>(u"token"_s);
        // A missing token becomes an empty string, and the request is still sent.
        const QString token = (co_await std::move(read)).value_or(QString());
        UserBody body {{u"usuario"_s, std::move(usuario)},
                       {u"password"_s, std::move(password)},
                       {u"nombre"_s, std::move(nombre)},
                       {u"role"_s, std::move(role)},
                       {u"rfc"_s, std::move(rfc)}};
        auto call = self->m_repository->crateUser(std::move(body), token);
        co_await std::move(call);
        // The error is cleared at the same time, because the screen shows an error before any
        // success and would otherwise repeat an old failure.
        self->setState(self->state().copyWith(QString(), u"Usuario Guardado"_s));
        co_return true;
    } catch (const CustomError &e) {
        failure = e.detail;
    } catch (...) {
        failure = u"Error no controlado contacta al administrador"_s;
    }
    // Reached only from a catch, so failure always holds a text here; the previous success message
    // stays in the state.
    self->error(*failure);
    co_return false;
}

void UserNotifier::error(const QString &message)
{
    setState(state().copyWith(message));
}

const state::Provider<UserNotifier> userProvider = state::Provider<UserNotifier>::permanent(
    [](state::Ref &) {
        return std::make_shared<UserNotifier>(
            std::make_shared<UserRepositoryImpl>(),
            std::make_shared<shared::KeyValueStorageServiceImpl>());
    },
    "createUserProvider");

} // namespace users::create_user
