#pragma once

#include "core/routing/router.h"
#include "core/state/provider.h"
#include "features/auth/presentation/providers/auth_provider.h"

#include <QString>

#include <optional>

namespace router {

// The route table, in matching order.
[[nodiscard]] QList<routing::RouteDef> appRoutes();

// The sign-in guard: signed-out users always land on "/login"; a fresh sign-in leaves "/login".
[[nodiscard]] std::optional<QString> signInGuard(auth::AuthStatus status,
                                                 const QString &matchedPath);

// One router for the whole run, starting at "/login".
extern const state::Provider<routing::Router> goRouterProvider;

} // namespace router
