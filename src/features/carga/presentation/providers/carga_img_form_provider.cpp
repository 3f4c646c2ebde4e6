/*
 * Implements the image upload form holder, whose only action runs the upload of the
 * cargaImgProvider holder it was bound to.
 */
#include "features/carga/presentation/providers/carga_img_form_provider.h"

#include "features/carga/presentation/providers/carga_img_provider.h"

namespace carga::imagenes {

CargaFormNotifier::CargaFormNotifier(Carga carga)
    : StateNotifier(CargaFormState {})
    , m_carga(std::move(carga))
{ }

QCoro::Task<void> CargaFormNotifier::onCargaSubmit()
{
    auto self = sharedSelf<CargaFormNotifier>();
    auto upload = self->m_carga();
    co_await std::move(upload);
}

const state::Provider<CargaFormNotifier> cargaImgFormProvider
    = state::Provider<CargaFormNotifier>::autoDispose(
        [](state::Ref &ref) {
            std::shared_ptr<CargaNotifier> holder = ref.watch(cargaImgProvider);
            // The lambda owns a shared pointer to that holder, so the image holder lives as long
            // as this form.
            return std::make_shared<CargaFormNotifier>([holder] { return holder->carga(); });
        },
        "cargaImgFormProvider");

} // namespace carga::imagenes
