/*
 * Runs the sign-in flow for the whole app. loginUser waits a short pause, asks the repository,
 * then hands either setLoggedUser or logout to fireAndForget; those write or remove the token,
 * role and name keys in storage one after another and only then publish the new AuthState. Each
 * coroutine takes a shared pointer to the notifier first, so the notifier has to be created inside
 * a std::shared_ptr, as the provider below does.
 */
#include "features/auth/presentation/providers/auth_provider.h"

#include "core/async/delay.h"
#include "core/async/fire_and_forget.h"
#include "features/auth/infrastructure/errors/auth_errors.h"
#include "features/auth/infrastructure/repositories/auth_repository_impl.h"
#include "features/shared/infrastructure/services/key_value_storage_service_impl.h"

namespace auth {

using namespace Qt::StringLiterals;

AuthNotifier::AuthNotifier(std::shared_ptr<AuthRepository> authRepository,
                           std::shared_ptr<shared::KeyValueStorageService> keyValueStorageService)
    : StateNotifier(AuthState {})
    , m_authRepository(std::move(authRepository))
    , m_keyValueStorageService(std::move(keyValueStorageService))
{ }

QCoro::Task<void> AuthNotifier::loginUser(QString user, QString password)
{
    // Taken before the first suspension; from here on only self is used, so the notifier survives
    // the pause and the call.
    auto self = sharedSelf<AuthNotifier>();
    {
        auto pause = async::delay(loginPauseMs);
        co_await std::move(pause);
    }

    std::optional<QString> failure;
    std::optional<User> signedIn;
    try {
        auto call = self->m_authRepository->login(std::move(user), std::move(password));
        signedIn = co_await std::move(call);
    } catch (const CustomError &e) {
        // A CustomError's detail becomes the shown message; any other failure gets the generic
        // text below.
        failure = e.detail;
    } catch (...) {
        failure = u"Error No Controlado"_s;
    }
    // Both outcomes finish on their own; the caller resumes before the new state arrives.
    if (signedIn)
        async::fireAndForget(self->setLoggedUser(std::move(*signedIn)), u"storing the sign-in"_s);
    else
        async::fireAndForget(self->logout(std::move(failure)), u"clearing the sign-in"_s);
}

QCoro::Task<void> AuthNotifier::setLoggedUser(User user)
{
    auto self = sharedSelf<AuthNotifier>();
    auto storage = self->m_keyValueStorageService;
    {
        auto write = storage->setKeyValue<QString>(u"token"_s, user.token);
        co_await std::move(write);
    }
    {
        auto write = storage->setKeyValue<QString>(u"role"_s, user.role);
        co_await std::move(write);
    }
    {
        auto write = storage->setKeyValue<QString>(u"name"_s, user.razon);
        co_await std::move(write);
    }
    // Copied before user is moved into copyWith: argument evaluation order is unspecified, so
    // reading user.role in the same call could see a moved-from value.
    const QString role = user.role;
    const QString rfc = user.rfc;
    const QString razon = user.razon;
    // The empty QString clears any earlier failure message, so the login screen shows no snack bar
    // for this state.
    self->setState(self->state().copyWith(AuthStatus::authenticated, std::move(user), role, razon,
                                          QString(), rfc));
}

QCoro::Task<void> AuthNotifier::logout(std::optional<QString> errorMessage)
{
    auto self = sharedSelf<AuthNotifier>();
    auto storage = self->m_keyValueStorageService;
    for (const auto &key : {u"token"_s, u"role"_s, u"name"_s}) {
        auto removal = storage->removeKey(key);
        co_await std::move(removal);
    }
    self->setState(self->state().copyWith(AuthStatus::notAuthenticated, std::nullopt, std::nullopt,
                                          std::nullopt, std::move(errorMessage)));
}

// Built once, with its own repository and storage service.
const state::Provider<AuthNotifier> authProvider = state::Provider<AuthNotifier>::permanent(
    [](state::Ref &) {
        return std::make_shared<AuthNotifier>(
            std::make_shared<AuthRepositoryImpl>(),
            std::make_shared<shared::KeyValueStorageServiceImpl>());
    },
    "authProvider");

} // namespace auth
