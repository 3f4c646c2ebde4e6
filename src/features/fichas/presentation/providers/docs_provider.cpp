/*
 * Holds the state behind the sheet search page. FichaNotifier runs searches and downloads and
 * publishes their messages and results. BusquedaFormnotifier keeps the typed model and a loading
 * flag around each search. busquedaFormProvider watches fichasProvider and gives the form a
 * callback into that same FichaNotifier. FichaNotifier reads the token from key-value storage
 * under "token" on every call and uses an empty token when none is stored.
 */
#include "features/fichas/presentation/providers/docs_provider.h"

#include "features/fichas/infrastructure/repositories/ficha_repository_impl.h"
#include "features/shared/infrastructure/services/key_value_storage_service_impl.h"
#include "features/shared/presentation/messages.h"

namespace fichas {

using namespace Qt::StringLiterals;

FichaNotifier::FichaNotifier(std::shared_ptr<FichaRepository> repository,
                             std::shared_ptr<shared::KeyValueStorageService> keyValueStorageService)
    : StateNotifier(FichasState {})
    , m_repository(std::move(repository))
    , m_keyValueStorageService(std::move(keyValueStorageService))
{ }

QCoro::Task<void> FichaNotifier::getfichas(QString modelo)
{
    // self keeps the notifier alive across every suspension below.
    auto self = sharedSelf<FichaNotifier>();
    // A newer search makes this one's answer stale: the list must match what the field says.
    const quint64 ticket = self->m_searches.begin();
    // Because the ticket is taken first, an empty search also makes any search still pending
    // stale, so that search's results cannot overwrite this message or refill the list.
    if (modelo.isEmpty()) {
        self->setState(self->state().copyWith(u"Por favor ingresa un modelo a buscar"_s, QString(),
                                              QList<Ficha>()));
        co_return;
    }
    auto read = self->m_keyValueStorageService->getValue<QString>(u"token"_s);
    const QString token = (co_await std::move(read)).value_or(QString());
    auto search = self->m_repository->getFichas(token, modelo);
    QList<Ficha> found = co_await std::move(search);
    // A stale answer is dropped without touching state, so the list and messages reflect the
    // latest search.
    if (!self->m_searches.isLatest(ticket))
        co_return;
    // fetchList returns an empty list on failure too, so a failed request and a model with no
    // sheets both show this same message.
    if (found.isEmpty())
        self->setState(
            self->state().copyWith(u"Noy hay fichas para ese modelo"_s, QString(), QList<Ficha>()));
    else
        self->setState(self->state().copyWith(QString(), QString(), std::move(found)));
}

QCoro::Task<void> FichaNotifier::downloadFile(QString nombre)
{
    auto self = sharedSelf<FichaNotifier>();
    auto read = self->m_keyValueStorageService->getValue<QString>(u"token"_s);
    const QString token = (co_await std::move(read)).value_or(QString());
    // downloadMessages receives a function that starts the download rather than a running task.
    // The capture of self keeps the notifier alive until the messages come back.
    auto outcome = shared::downloadMessages(
        [self, token, nombre] { return self->m_repository->download(token, nombre); });
    const shared::MessagePair messages = co_await std::move(outcome);
    self->setState(self->state().copyWith(messages.errorMessage, messages.successMessage));
}

const state::Provider<FichaNotifier> fichasProvider = state::Provider<FichaNotifier>::autoDispose(
    [](state::Ref &) {
        // Each creation builds its own repository and storage service, and through the repository
        // its own HttpClient.
        return std::make_shared<FichaNotifier>(
            std::make_shared<FichaRepositoryImpl>(),
            std::make_shared<shared::KeyValueStorageServiceImpl>());
    },
    "fichasProvider");

BusquedaFormnotifier::BusquedaFormnotifier(Search getfichas)
    : StateNotifier(BusquedaFormState {})
    , m_getfichas(std::move(getfichas))
{ }

void BusquedaFormnotifier::onBusquedaChange(const QString &value)
{
    setState(state().copyWith({}, value));
}

QCoro::Task<void> BusquedaFormnotifier::getFichas()
{
    auto self = sharedSelf<BusquedaFormnotifier>();
    // Loading is raised before the search is started and lowered only after it has been awaited.
    self->setState(self->state().copyWith(true));
    {
        // The model is read from state at call time, so it is the value onBusquedaChange stored
        // last.
        auto search = self->m_getfichas(self->state().modelo);
        co_await std::move(search);
    }
    self->setState(self->state().copyWith(false));
}

const state::Provider<BusquedaFormnotifier> busquedaFormProvider
    = state::Provider<BusquedaFormnotifier>::autoDispose(
        [](state::Ref &ref) {
            // The form's searches go to the same FichaNotifier that fichasProvider hands out, so
            // results appear wherever that holder is watched.
            std::shared_ptr<FichaNotifier> holder = ref.watch(fichasProvider);
            return std::make_shared<BusquedaFormnotifier>(
                [holder](QString modelo) { return holder->getfichas(std::move(modelo)); });
        },
        "busquedaFormProvider");

} // namespace fichas
