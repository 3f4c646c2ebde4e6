#pragma once

#include "core/state/provider.h"
#include "ui/scaffold.h"

namespace routing {
class Router;
}

namespace carga::flyers {

// Uploads flyer archives and deletes single flyers from the list of all flyers.
class CargaFlyScreen : public ui::Scaffold
{
    Q_OBJECT
public:
    CargaFlyScreen(state::ProviderContainer &container, routing::Router &router,
                   QWidget *parent = nullptr);
};

} // namespace carga::flyers
