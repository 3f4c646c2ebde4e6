#pragma once

#include "core/state/provider.h"
#include "ui/scaffold.h"

namespace routing {
class Router;
}

namespace carga::fichas {

// Uploads a ZIP archive of technical sheets.
class CargaScreen : public ui::Scaffold
{
    Q_OBJECT
public:
    CargaScreen(state::ProviderContainer &container, routing::Router &router,
                QWidget *parent = nullptr);
};

} // namespace carga::fichas
