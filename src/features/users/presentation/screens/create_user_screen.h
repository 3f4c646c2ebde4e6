#pragma once

#include "core/state/provider.h"
#include "ui/scaffold.h"

namespace routing {
class Router;
}

namespace users {

// "/create-user": a form for a new portal user.
class CreateUserScreen : public ui::Scaffold
{
    Q_OBJECT
public:
    CreateUserScreen(state::ProviderContainer &container, routing::Router &router,
                     QWidget *parent = nullptr);
};

} // namespace users
