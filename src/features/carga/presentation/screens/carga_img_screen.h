#pragma once

#include "core/state/provider.h"
#include "ui/scaffold.h"

namespace routing {
class Router;
}

namespace carga::imagenes {

// Uploads a ZIP archive of product images.
class CargaImgScreen : public ui::Scaffold
{
    Q_OBJECT
public:
    CargaImgScreen(state::ProviderContainer &container, routing::Router &router,
                   QWidget *parent = nullptr);
};

} // namespace carga::imagenes
