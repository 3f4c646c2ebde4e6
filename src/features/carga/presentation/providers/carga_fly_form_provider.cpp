/*
 * Implements the flyer form holder, which keeps only the isPosting flag and forwards its upload
 * and delete actions to two callables that the provider binds to the cargaFlyProvider holder.
 */
#include "features/carga/presentation/providers/carga_fly_form_provider.h"

#include "features/carga/presentation/providers/carga_fly_provider.h"

namespace carga::flyers {

CargaFormNotifier::CargaFormNotifier(Carga carga, DeleteFlyer deleteFlyer)
    : StateNotifier(CargaFormState {})
    , m_carga(std::move(carga))
    , m_deleteFlyer(std::move(deleteFlyer))
{ }

void CargaFormNotifier::setPosting(bool isPosting)
{
    setState(state().copyWith(isPosting));
}

QCoro::Task<void> CargaFormNotifier::carga()
{
    // Holding a shared pointer to itself keeps this holder alive until the awaited upload
    // finishes.
    auto self = sharedSelf<CargaFormNotifier>();
    auto upload = self->m_carga();
    co_await std::move(upload);
}

QCoro::Task<void> CargaFormNotifier::onDeletepress(QString nombre)
{
    auto self = sharedSelf<CargaFormNotifier>();
    auto removal = self->m_deleteFlyer(nombre);
    // The bool returned by the deletion is dropped; its outcome reaches the screen through the
    // flyer holder's state.
    co_await std::move(removal);
}

const state::Provider<CargaFormNotifier> cargaFlyFormProvider
    = state::Provider<CargaFormNotifier>::autoDispose(
        [](state::Ref &ref) {
            std::shared_ptr<CargaNotifier> holder = ref.watch(cargaFlyProvider);
            return std::make_shared<CargaFormNotifier>(
                [holder] { return holder->carga(); },
                [holder](QString nombre) { return holder->deleteFlyer(std::move(nombre)); });
        },
        "cargaFlyFormProvider");

} // namespace carga::flyers
