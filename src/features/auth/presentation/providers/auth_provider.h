#pragma once

#include "core/state/provider.h"
#include "core/state/state_notifier.h"
#include "features/auth/domain/entities/user.h"

#include <QString>

#include <memory>
#include <optional>

namespace auth {

enum class AuthStatus { checking, authenticated, notAuthenticated };

struct AuthState
{
    AuthStatus authStatus = AuthStatus::checking;
    std::optional<User> user;
    QString role = QStringLiteral("user");
    QString razonSocial;
    QString errorMessage;
    QString rfc;

    [[nodiscard]] AuthState
    copyWith(std::optional<AuthStatus> authStatus = {}, std::optional<User> user = {},
             std::optional<QString> role = {}, std::optional<QString> razonSocial = {},
             std::optional<QString> errorMessage = {}, std::optional<QString> rfc = {}) const
    {
        AuthState next = *this;
        if (authStatus)
            next.authStatus = *authStatus;
        if (user)
            next.user = std::move(user);
        if (role)
            next.role = std::move(*role);
        if (razonSocial)
            next.razonSocial = std::move(*razonSocial);
        if (errorMessage)
            next.errorMessage = std::move(*errorMessage);
        if (rfc)
            next.rfc = std::move(*rfc);
        return next;
    }
};

class AuthNotifier : public state::StateNotifier<AuthState>
{
public:
    AuthNotifier();
};

// Lives for the whole run: the guard, the home screen and the invoices follow it.
extern const state::Provider<AuthNotifier> authProvider;

} // namespace auth
