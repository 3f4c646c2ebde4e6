#pragma once

#include "core/state/provider.h"
#include "features/auth/presentation/providers/auth_provider.h"
#include "ui/scaffold.h"

namespace routing {
class Router;
}

namespace fichas {

// The home page: greeting, introduction and the four download tiles; staff also get a button to
// the user administration.
class DocsScreen : public ui::Scaffold
{
    Q_OBJECT
public:
    DocsScreen(state::ProviderContainer &container, routing::Router &router,
               QWidget *parent = nullptr);

private:
    state::Watch<auth::AuthNotifier> m_auth;
};

} // namespace fichas
