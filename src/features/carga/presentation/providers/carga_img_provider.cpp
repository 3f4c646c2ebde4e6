/*
 * Implements the image upload holder. Each call reads the token from key-value storage, runs the
 * image upload through uploadMessages and replaces the state with the resulting message pair.
 */
#include "features/carga/presentation/providers/carga_img_provider.h"

#include "features/carga/infrastructure/repositories/carga_repository_impl.h"
#include "features/carga/presentation/providers/upload_messages.h"
#include "features/shared/infrastructure/services/key_value_storage_service_impl.h"

namespace carga::imagenes {

using namespace Qt::StringLiterals;

CargaNotifier::CargaNotifier(std::shared_ptr<CargaRepository> repository,
                             std::shared_ptr<shared::KeyValueStorageService> keyValueStorageService)
    : StateNotifier(CargaState {})
    , m_repository(std::move(repository))
    , m_keyValueStorageService(std::move(keyValueStorageService))
{ }

QCoro::Task<void> CargaNotifier::carga()
{
    auto self = sharedSelf<CargaNotifier>();
    auto read = self->m_keyValueStorageService->getValue<QString>(u"token"_s);
    // A missing token becomes an empty string and the upload is still attempted.
    const QString token = (co_await std::move(read)).value_or(QString());
    auto outcome
        = uploadMessages([self, token] { return self->m_repository->cargaImagenes(token); });
    const shared::MessagePair messages = co_await std::move(outcome);
    // Both messages are set on every outcome, so a previous success or error never lingers next to
    // a new one.
    self->setState(self->state().copyWith(messages.successMessage, messages.errorMessage));
}

const state::Provider<CargaNotifier> cargaImgProvider = state::Provider<CargaNotifier>::autoDispose(
    [](state::Ref &) {
        // Unlike the flyer holder, nothing is loaded when this holder is created.
        return std::make_shared<CargaNotifier>(
            std::make_shared<CargaRepositoryImpl>(),
            std::make_shared<shared::KeyValueStorageServiceImpl>());
    },
    "cargaImgProvider");

} // namespace carga::imagenes
