#include "features/carga/presentation/screens/carga_screen.h"

#include "core/async/fire_and_forget.h"
#include "features/carga/presentation/providers/carga_form_provider.h"
#include "features/carga/presentation/providers/carga_provider.h"
#include "features/carga/presentation/widgets/archive_upload_panel.h"
#include "features/shared/widgets/state_messages.h"

#include <QVBoxLayout>

namespace carga::fichas {

using namespace Qt::StringLiterals;

namespace {

class CargaView : public QWidget
{
public:
    CargaView(state::ProviderContainer &container, QWidget *parent)
        : QWidget(parent)
        , m_form(container.watch(cargaFormProvider))
        , m_carga(container.watch(cargaProvider))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new ArchiveUploadPanel(
            [this] {
                // Not awaited: the holders finish the upload even if this page goes.
                async::fireAndForget(m_form->onCargaSubmit(), u"uploading a sheet archive"_s);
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

CargaScreen::CargaScreen(state::ProviderContainer &container, routing::Router &router,
                         QWidget *parent)
    : Scaffold(parent)
{
    setUpUploadPage(*this, u"Carga de fichas tecnicas"_s, container, router);
    setBody(new CargaView(container, this));
}

} // namespace carga::fichas
