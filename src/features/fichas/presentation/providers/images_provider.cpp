/*
 * Implements the image search holder and its form. ImageNotifier searches images by model with the
 * saved token and keeps only the newest search's answer. It also downloads single images and turns
 * the outcome into error and success messages. The form notifier keeps the typed model and a
 * posting flag, and reaches the image holder only through the Search function its provider builds
 * from the watched imagenesProvider holder.
 */
#include "features/fichas/presentation/providers/images_provider.h"

#include "features/fichas/infrastructure/repositories/ficha_repository_impl.h"
#include "features/shared/infrastructure/services/key_value_storage_service_impl.h"
#include "features/shared/presentation/messages.h"

namespace fichas {

using namespace Qt::StringLiterals;

ImageNotifier::ImageNotifier(std::shared_ptr<FichaRepository> repository,
                             std::shared_ptr<shared::KeyValueStorageService> keyValueStorageService)
    : StateNotifier(ImagesState {})
    , m_repository(std::move(repository))
    , m_keyValueStorageService(std::move(keyValueStorageService))
{ }

QCoro::Task<void> ImageNotifier::getImagenes(QString modelo)
{
    auto self = sharedSelf<ImageNotifier>();
    // A newer search makes this one's answer stale: the list must match what the field says.
    const quint64 ticket = self->m_searches.begin();
    // A blank model makes no request. It clears the list and shows the prompt as the error.
    if (modelo.isEmpty()) {
        self->setState(self->state().copyWith(u"Por favor ingresa un modelo a buscar"_s, QString(),
                                              QList<Imagen>()));
        co_return;
    }
    auto read = self->m_keyValueStorageService->getValue<QString>(u"token"_s);
    const QString token = (co_await std::move(read)).value_or(QString());
    auto search = self->m_repository->getImagenes(token, modelo);
    QList<Imagen> found = co_await std::move(search);
    if (!self->m_searches.isLatest(ticket))
        co_return;
    // An empty answer clears the list with its own message; otherwise both messages are cleared.
    if (found.isEmpty())
        self->setState(self->state().copyWith(u"Noy hay imagenes para ese modelo"_s, QString(),
                                              QList<Imagen>()));
    else
        self->setState(self->state().copyWith(QString(), QString(), std::move(found)));
}

QCoro::Task<void> ImageNotifier::downloadFile(QString nombre)
{
    auto self = sharedSelf<ImageNotifier>();
    auto read = self->m_keyValueStorageService->getValue<QString>(u"token"_s);
    const QString token = (co_await std::move(read)).value_or(QString());
    auto outcome = shared::downloadMessages(
        [self, token, nombre] { return self->m_repository->downloadImagenes(token, nombre); });
    const shared::MessagePair messages = co_await std::move(outcome);
    // The list is not passed, so the shown images stay while both messages are replaced.
    self->setState(self->state().copyWith(messages.errorMessage, messages.successMessage));
}

const state::Provider<ImageNotifier> imagenesProvider = state::Provider<ImageNotifier>::autoDispose(
    [](state::Ref &) {
        return std::make_shared<ImageNotifier>(
            std::make_shared<FichaRepositoryImpl>(),
            std::make_shared<shared::KeyValueStorageServiceImpl>());
    },
    "imagenesProvider");

BusquedaImagenFormnotifier::BusquedaImagenFormnotifier(Search getImagenes)
    : StateNotifier(BusquedaImagenFormState {})
    , m_getImagenes(std::move(getImagenes))
{ }

void BusquedaImagenFormnotifier::onBusquedaChange(const QString &value)
{
    // Only the model changes; the posting flag is kept.
    setState(state().copyWith({}, value));
}

QCoro::Task<void> BusquedaImagenFormnotifier::getFichas()
{
    auto self = sharedSelf<BusquedaImagenFormnotifier>();
    // Posting is set before the search is called, so it covers the whole wait.
    self->setState(self->state().copyWith(true));
    {
        // The model is read once, when the search starts. The block ends the task's life before
        // posting is cleared.
        auto search = self->m_getImagenes(self->state().modelo);
        co_await std::move(search);
    }
    self->setState(self->state().copyWith(false));
}

const state::Provider<BusquedaImagenFormnotifier> busquedaImagenFormProvider
    = state::Provider<BusquedaImagenFormnotifier>::autoDispose(
        [](state::Ref &ref) {
            // Watching the holder keeps it alive while this form exists, and the lambda's copy
            // keeps it alive for searches in flight.
            std::shared_ptr<ImageNotifier> holder = ref.watch(imagenesProvider);
            return std::make_shared<BusquedaImagenFormnotifier>(
                [holder](QString modelo) { return holder->getImagenes(std::move(modelo)); });
        },
        "busquedaImagenFormProvider");

} // namespace fichas
