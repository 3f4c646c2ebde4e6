/*
 * Builds the technical-sheet upload page the same way as the image page. It differs only in its
 * title, its pair of holders (cargaFormProvider and cargaProvider) and the label "uploading a
 * sheet archive".
 */
#include "features/carga/presentation/screens/carga_screen.h"

#include "features/carga/presentation/providers/carga_form_provider.h"
#include "features/carga/presentation/providers/carga_provider.h"
#include "features/carga/presentation/widgets/archive_upload_panel.h"
#include "features/carga/presentation/widgets/archive_upload_view.h"

namespace carga::fichas {

using namespace Qt::StringLiterals;

CargaScreen::CargaScreen(state::ProviderContainer &container, routing::Router &router,
                         QWidget *parent)
    : Scaffold(parent)
{
    setUpUploadPage(*this, u"Carga de fichas tecnicas"_s, container, router);
    // The label goes to fireAndForget with each submit task started from the panel's button.
    setBody(new ArchiveUploadView<CargaFormNotifier, CargaNotifier>(
        container, cargaFormProvider, cargaProvider, u"uploading a sheet archive"_s, this));
}

} // namespace carga::fichas
