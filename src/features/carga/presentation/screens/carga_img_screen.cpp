#include "features/carga/presentation/screens/carga_img_screen.h"

#include "core/async/fire_and_forget.h"
#include "features/carga/presentation/providers/carga_img_form_provider.h"
#include "features/carga/presentation/providers/carga_img_provider.h"
#include "features/carga/presentation/widgets/archive_upload_panel.h"
#include "features/shared/widgets/state_messages.h"

#include <QVBoxLayout>

namespace carga::imagenes {

using namespace Qt::StringLiterals;

namespace {

class CargaView : public QWidget
{
public:
    CargaView(state::ProviderContainer &container, QWidget *parent)
        : QWidget(parent)
        , m_form(container.watch(cargaImgFormProvider))
        , m_carga(container.watch(cargaImgProvider))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new ArchiveUploadPanel(
            [this] {
                // Not awaited: the holders finish the upload even if this page goes.
                async::fireAndForget(m_form->onCargaSubmit(), u"uploading an image archive"_s);
            },
            this));
        m_carga.listenState([this](const CargaState &s) {
            shared::showStateMessage(this, s.errorMessage, s.successMessage);
        });
    }

private:
    state::Watch<CargaFormNotifier> m_form;
    state::Watch<CargaNotifier> m_carga;
};

} // namespace

CargaImgScreen::CargaImgScreen(state::ProviderContainer &container, routing::Router &router,
                               QWidget *parent)
    : Scaffold(parent)
{
    setUpUploadPage(*this, u"Carga de Imagenes"_s, container, router);
    setBody(new CargaView(container, this));
}

} // namespace carga::imagenes
