#pragma once

#include "core/state/provider.h"
#include "ui/scaffold.h"

namespace routing {
class Router;
}

namespace users {

// "/users": every portal user in a table, with "Editar" and "Eliminar" per row.
class UsersScreen : public ui::Scaffold
{
    Q_OBJECT
public:
    UsersScreen(state::ProviderContainer &container, routing::Router &router,
                QWidget *parent = nullptr);
};

} // namespace users
