/*
 * Holds the route table, the redirect rule for signing in and the one router provider that joins
 * them. The provider reads the notifier that follows the auth status, once and without watching.
 * It passes that notifier to the router along with a guard. On each match, the guard asks
 * signInGuard for a redirect using the notifier's current status.
 */
#include "config/router/app_router.h"

#include "config/router/app_router_notifier.h"

namespace router {

using namespace Qt::StringLiterals;

QList<routing::RouteDef> appRoutes()
{
    return {
        {u"/carga"_s, u"carga_screen"_s},
        {u"/carga-img"_s, u"carga_screen_img"_s},
        {u"/carga-fly"_s, u"carga_screen_fly"_s},
        {u"/home"_s, u"docs_screen"_s},
        {u"/download-fichas"_s, u"download_fichas_screen"_s},
        {u"/download-images"_s, u"donwload_images_screen"_s},
        {u"/download-flyers"_s, u"donwload_flyers_screen"_s},
        {u"/facturas"_s, u"facturas_screen"_s},
        {u"/login"_s, u"login_screen"_s},
        {u"/users"_s, u"users_screen"_s},
        {u"/create-user"_s, u"create_user_screen"_s},
        {u"/users/:id"_s, u"update_user_screen"_s},
    };
}

// Returns the path to redirect to, or nullopt to stay. For example, notAuthenticated at "/users"
// gives "/login", and authenticated at "/login" gives "/home". While the status is checking,
// nothing redirects, so the current page stays until the status is known.
std::optional<QString> signInGuard(auth::AuthStatus status, const QString &matchedPath)
{
    const bool atLogin = matchedPath == u"/login"_s;
    switch (status) {
    case auth::AuthStatus::checking:
        return std::nullopt;
    case auth::AuthStatus::notAuthenticated:
        return atLogin ? std::nullopt : std::optional<QString>(u"/login"_s);
    case auth::AuthStatus::authenticated:
        return atLogin ? std::optional<QString>(u"/home"_s) : std::nullopt;
    }
    // Reached only for a status value outside the enumerators above; the location is left as it
    // is.
    return std::nullopt;
}

const state::Provider<routing::Router> goRouterProvider
    = state::Provider<routing::Router>::permanent(
        [](state::Ref &ref) {
            // Read once, without watching: exactly one router exists for the whole run.
            auto notifier = ref.read(goRouterNotifierProvider);
            // The guard holds only a weak pointer, so it does not keep the notifier alive. If the
            // notifier is gone, lock() fails and the guard does not redirect.
            std::weak_ptr<GoRouterNotifier> weak = notifier;
            auto guard = [weak](const routing::Router &,
                                const routing::RouteMatch &match) -> std::optional<QString> {
                auto n = weak.lock();
                return n ? signInGuard(n->authStatus(), match.path) : std::nullopt;
            };
            return std::make_shared<routing::Router>(appRoutes(), u"/login"_s, guard,
                                                     notifier.get());
        },
        "goRouterProvider");

} // namespace router
