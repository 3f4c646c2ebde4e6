/*
 * Keeps its own copy of the auth status by listening to the auth notifier, and passes every update
 * on to its own listeners. The provider builds one instance for the whole run from the auth
 * provider.
 */
#include "config/router/app_router_notifier.h"

namespace router {

GoRouterNotifier::GoRouterNotifier(const std::shared_ptr<auth::AuthNotifier> &authNotifier)
{
    m_subscription = authNotifier->listen(
        [this](const auth::AuthState &s) { setAuthStatus(s.authStatus); }, true);
}

void GoRouterNotifier::setAuthStatus(auth::AuthStatus status)
{
    m_authStatus = status;
    notifyListeners();
}

const state::Provider<GoRouterNotifier> goRouterNotifierProvider
    = state::Provider<GoRouterNotifier>::permanent(
        [](state::Ref &ref) {
            return std::make_shared<GoRouterNotifier>(ref.read(auth::authProvider));
        },
        "goRouterNotifierProvider");

} // namespace router
