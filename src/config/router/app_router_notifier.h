#pragma once

#include "core/state/provider.h"
#include "core/state/state_notifier.h"
#include "features/auth/presentation/providers/auth_provider.h"

#include <memory>

namespace router {

// Follows the sign-in state so the router can re-run its guard on every status change.
class GoRouterNotifier : public state::ChangeNotifier
{
public:
    explicit GoRouterNotifier(const std::shared_ptr<auth::AuthNotifier> &authNotifier);

    [[nodiscard]] auth::AuthStatus authStatus() const { return m_authStatus; }
    // Notifies also when the value does not change: a second failed sign-in is announced too.
    void setAuthStatus(auth::AuthStatus status);

private:
    auth::AuthStatus m_authStatus = auth::AuthStatus::checking;
    state::Subscription m_subscription;
};

extern const state::Provider<GoRouterNotifier> goRouterNotifierProvider;

} // namespace router
