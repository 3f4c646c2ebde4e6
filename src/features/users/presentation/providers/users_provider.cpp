/*
 * Holds the users list and the edits made from it. create starts a first load, deleteUser removes
 * a user and reloads, and updateUser sends changes and patches the matching rows in place. Each
 * reads the saved token first, and a LatestRequest ticket makes an overtaken load drop its result.
 * Failures go to errorMessage and successes to successMessage.
 */
#include "features/users/presentation/providers/users_provider.h"

#include "core/async/fire_and_forget.h"
#include "features/shared/infrastructure/services/key_value_storage_service_impl.h"
#include "features/users/infrastructure/errors/users_errors.h"
#include "features/users/presentation/providers/users_repository_provider.h"

namespace users {

using namespace Qt::StringLiterals;

UsersNotifier::UsersNotifier(std::shared_ptr<shared::KeyValueStorageService> keyValueStorageService,
                             std::shared_ptr<UserRepository> repository)
    : StateNotifier(UsersState {})
    , m_keyValueStorageService(std::move(keyValueStorageService))
    , m_repository(std::move(repository))
{ }

std::shared_ptr<UsersNotifier>
UsersNotifier::create(std::shared_ptr<shared::KeyValueStorageService> keyValueStorageService,
                      std::shared_ptr<UserRepository> repository)
{
    auto notifier
        = std::make_shared<UsersNotifier>(std::move(keyValueStorageService), std::move(repository));
    async::fireAndForget(notifier->getUsers(), u"loading the users"_s);
    return notifier;
}

// A missing token yields an empty string, which is sent as it is.
QCoro::Task<QString> UsersNotifier::token()
{
    auto storage = m_keyValueStorageService;
    auto read = storage->getValue<QString>(u"token"_s);
    co_return (co_await std::move(read)).value_or(QString());
}

QCoro::Task<void> UsersNotifier::getUsers()
{
    auto self = sharedSelf<UsersNotifier>();
    auto read = self->token();
    const QString token = co_await std::move(read);
    // A list asked for before a delete's reload must not bring the deleted user back.
    const quint64 ticket = self->m_loads.begin();
    auto load = self->m_repository->getUsers(token);
    QList<User> loaded = co_await std::move(load);
    // Any later begin, from another load or a delete, makes this result stale, so it is dropped
    // without touching the state.
    if (!self->m_loads.isLatest(ticket))
        co_return;
    // The first argument is empty here, so an empty result keeps the old list and only clears both
    // messages; a non-empty result replaces the list and keeps the messages.
    if (loaded.isEmpty())
        self->setState(self->state().copyWith({}, QString(), QString()));
    else
        self->setState(self->state().copyWith(std::move(loaded)));
}

QCoro::Task<bool> UsersNotifier::deleteUser(qint64 id)
{
    auto self = sharedSelf<UsersNotifier>();
    std::optional<QString> failure;
    try {
        auto read = self->token();
        const QString token = co_await std::move(read);
        {
            auto removal = self->m_repository->deleteUser(token, id);
            co_await std::move(removal);
        }
        (void)self->m_loads.begin();
        auto reload = self->m_repository->getUsers(token);
        QList<User> reloaded = co_await std::move(reload);
        // This reload is applied without a ticket check, together with a cleared error and the
        // success text.
        self->setState(
            self->state().copyWith(std::move(reloaded), QString(), u"Usuario Eliminado"_s));
        co_return true;
    } catch (const CustomError &e) {
        failure = e.detail;
    } catch (...) {
        failure = u"Error no controlado contacta al administrador"_s;
    }
    // Reached only through a catch, so failure is set; the list and the success message stay as
    // they were.
    self->error(*failure);
    co_return false;
}

void UsersNotifier::error(const QString &message)
{
    // Only the error text changes; users and successMessage are kept.
    setState(state().copyWith({}, message));
}

QCoro::Task<bool> UsersNotifier::updateUser(QString usuario, QString password, QString nombre,
                                            QString role)
{
    auto self = sharedSelf<UsersNotifier>();
    try {
        auto read = self->token();
        const QString token = co_await std::move(read);
        UserBody body {{u"usuario"_s, std::move(usuario)},
                       {u"password"_s, std::move(password)},
                       {u"nombre"_s, std::move(nombre)},
                       {u"role"_s, std::move(role)}};
        auto call = self->m_repository->updateUser(std::move(body), token);
        const User stored = co_await std::move(call);
        QList<User> next = self->state().users;
        // Rows are matched by e-mail, which the form sends unchanged; an address missing from the
        // list updates nothing but still reports success.
        for (User &user : next)
            if (user.email == stored.email)
                user = stored;
        self->setState(
            self->state().copyWith(std::move(next), QString(), u"Usuario Actuailzado"_s));
        co_return true;
    } catch (...) {
        // Whatever the cause, the server's own text is not shown for an update.
    }
    self->setState(self->state().copyWith({}, u"Error al actualizar usuario"_s));
    co_return false;
}

// Each time the provider is built again after disposal, a new holder starts a new first load.
const state::Provider<UsersNotifier> usersProvider = state::Provider<UsersNotifier>::autoDispose(
    [](state::Ref &ref) {
        return UsersNotifier::create(std::make_shared<shared::KeyValueStorageServiceImpl>(),
                                     ref.watch(usersRepositoryProvider));
    },
    "usersProvider");

} // namespace users
