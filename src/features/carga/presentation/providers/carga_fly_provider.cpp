/*
 * Implements the flyer holder. For every call it reads the token from key-value storage, then
 * loads the list, uploads flyer archives or deletes flyers through the repository, and publishes
 * the list and messages as CargaState. Upload and deletion outcomes raise the outcomes counter
 * while list reloads do not, and m_lists tickets keep a stale list answer from overwriting a newer
 * one.
 */
#include "features/carga/presentation/providers/carga_fly_provider.h"

#include "core/async/fire_and_forget.h"
#include "features/auth/infrastructure/errors/auth_errors.h"
#include "features/carga/infrastructure/repositories/carga_repository_impl.h"
#include "features/carga/presentation/providers/upload_messages.h"
#include "features/shared/infrastructure/services/key_value_storage_service_impl.h"

namespace carga::flyers {

using namespace Qt::StringLiterals;

CargaNotifier::CargaNotifier(std::shared_ptr<CargaRepository> repository,
                             std::shared_ptr<shared::KeyValueStorageService> keyValueStorageService)
    : StateNotifier(CargaState {})
    , m_repository(std::move(repository))
    , m_keyValueStorageService(std::move(keyValueStorageService))
{ }

QCoro::Task<QString> CargaNotifier::token()
{
    auto read = m_keyValueStorageService->getValue<QString>(u"token"_s);
    // A missing token becomes an empty string, which is still passed on as the bearer value.
    co_return (co_await std::move(read)).value_or(QString());
}

void CargaNotifier::recordOutcome(CargaState next)
{
    // The counter is taken from the current state, not from next, so an outcome built from an
    // older snapshot still counts up; for example 3 becomes 4.
    next.outcomes = state().outcomes + 1;
    setState(std::move(next));
}

QCoro::Task<void> CargaNotifier::getFlyers()
{
    auto self = sharedSelf<CargaNotifier>();
    const quint64 ticket = self->m_lists.begin();
    auto read = self->token();
    const QString token = co_await std::move(read);
    auto load = self->m_repository->getFlyers(token);
    QList<Flyer> flyers = co_await std::move(load);
    if (!self->m_lists.isLatest(ticket))
        co_return;
    // The repository turns failures into an empty list, so an empty answer here keeps the shown
    // table and only clears both messages, without counting an outcome.
    if (flyers.isEmpty())
        self->setState(self->state().copyWith({}, QString(), QString()));
    else
        self->setState(self->state().copyWith(std::move(flyers)));
}

QCoro::Task<void> CargaNotifier::carga()
{
    auto self = sharedSelf<CargaNotifier>();
    auto read = self->token();
    const QString token = co_await std::move(read);
    bool uploaded = false;
    // The lambda records the upload result in uploaded while uploadMessages awaits it; a thrown
    // failure leaves it false, so no reload follows.
    auto outcome = uploadMessages([self, token, &uploaded]() -> QCoro::Task<bool> {
        auto upload = self->m_repository->cargaFlyers(token);
        uploaded = co_await std::move(upload);
        co_return uploaded;
    });
    const shared::MessagePair messages = co_await std::move(outcome);
    self->recordOutcome(self->state().copyWith({}, messages.successMessage, messages.errorMessage));
    if (uploaded) {
        auto reload = self->getFlyers();
        co_await std::move(reload);
    }
}

QCoro::Task<bool> CargaNotifier::deleteFlyer(QString nombre)
{
    auto self = sharedSelf<CargaNotifier>();
    auto read = self->token();
    const QString token = co_await std::move(read);
    QString failure;
    try {
        auto removal = self->m_repository->deleteFlyer(token, nombre);
        co_await std::move(removal);
    } catch (const auth::CustomError &e) {
        failure = e.detail;
    } catch (...) {
        // Any failure other than auth::CustomError shows the fixed unhandledError text.
        failure = QString::fromUtf16(unhandledError);
    }
    if (!failure.isEmpty()) {
        self->error(failure);
        co_return false;
    }
    // The reload after a deletion takes its own ticket; unlike getFlyers, it puts an empty answer
    // into the table.
    const quint64 ticket = self->m_lists.begin();
    auto load = self->m_repository->getFlyers(token);
    QList<Flyer> flyers = co_await std::move(load);
    // A newer list request owns the table; this deletion still reports its outcome.
    const bool latest = self->m_lists.isLatest(ticket);
    self->recordOutcome(
        self->state().copyWith(latest ? std::optional(std::move(flyers)) : std::nullopt,
                               QString::fromUtf16(flyerDeleted), QString()));
    co_return true;
}

void CargaNotifier::error(const QString &message)
{
    // Only the error message changes; the earlier success message stays in the state.
    recordOutcome(state().copyWith({}, {}, message));
}

const state::Provider<CargaNotifier> cargaFlyProvider = state::Provider<CargaNotifier>::autoDispose(
    [](state::Ref &) {
        auto holder = std::make_shared<CargaNotifier>(
            std::make_shared<CargaRepositoryImpl>(),
            std::make_shared<shared::KeyValueStorageServiceImpl>());
        // The first load runs detached, so the holder is returned before the list arrives.
        async::fireAndForget(holder->getFlyers(), u"loading the flyer list"_s);
        return holder;
    },
    "cargaFlyProvider");

} // namespace carga::flyers
