#include "features/auth/presentation/providers/auth_provider.h"

namespace auth {

AuthNotifier::AuthNotifier()
    : StateNotifier(AuthState {})
{ }

const state::Provider<AuthNotifier> authProvider = state::Provider<AuthNotifier>::permanent(
    [](state::Ref &) { return std::make_shared<AuthNotifier>(); }, "authProvider");

} // namespace auth
