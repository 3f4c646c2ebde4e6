#pragma once

#include "core/state/provider.h"
#include "ui/scaffold.h"

namespace routing {
class Router;
}

namespace fichas {

// Search technical sheets by model and download them.
class DownloadFichasScreen : public ui::Scaffold
{
    Q_OBJECT
public:
    DownloadFichasScreen(state::ProviderContainer &container, QWidget *parent = nullptr);
};

} // namespace fichas
