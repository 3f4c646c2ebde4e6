/*
 * Builds the product-image upload page. setUpUploadPage supplies the title, the sign-out action
 * and the side menu. The body is an ArchiveUploadView over the image form and upload holders, and
 * it labels its submit task "uploading an image archive".
 */
#include "features/carga/presentation/screens/carga_img_screen.h"

#include "features/carga/presentation/providers/carga_img_form_provider.h"
#include "features/carga/presentation/providers/carga_img_provider.h"
#include "features/carga/presentation/widgets/archive_upload_panel.h"
#include "features/carga/presentation/widgets/archive_upload_view.h"

namespace carga::imagenes {

using namespace Qt::StringLiterals;

CargaImgScreen::CargaImgScreen(state::ProviderContainer &container, routing::Router &router,
                               QWidget *parent)
    : Scaffold(parent)
{
    setUpUploadPage(*this, u"Carga de Imagenes"_s, container, router);
    // The view is given this page as its Qt parent, so it is deleted together with the page.
    setBody(new ArchiveUploadView<CargaFormNotifier, CargaNotifier>(
        container, cargaImgFormProvider, cargaImgProvider, u"uploading an image archive"_s, this));
}

} // namespace carga::imagenes
