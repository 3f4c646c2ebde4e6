#pragma once

#include "core/state/provider.h"
#include "core/state/state_notifier.h"
#include "features/auth/domain/entities/user.h"
#include "features/auth/domain/repositories/auth_repository.h"
#include "features/shared/infrastructure/services/key_value_storage_service.h"

#include <QString>

#include <qcoro/qcorotask.h>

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

// Who is signed in. Writes the token and profile at sign-in, removes them at sign-out.
class AuthNotifier : public state::StateNotifier<AuthState>
{
public:
    static constexpr int loginPauseMs = 500;

    AuthNotifier(std::shared_ptr<AuthRepository> authRepository,
                 std::shared_ptr<shared::KeyValueStorageService> keyValueStorageService);

    // Never fails: the outcome arrives as a new state shortly after it returns.
    QCoro::Task<void> loginUser(QString user, QString password);
    QCoro::Task<void> logout(std::optional<QString> errorMessage = std::nullopt);

private:
    QCoro::Task<void> setLoggedUser(User user);

    std::shared_ptr<AuthRepository> m_authRepository;
    std::shared_ptr<shared::KeyValueStorageService> m_keyValueStorageService;
};

// Lives for the whole run: the guard, the home screen and the invoices follow it.
extern const state::Provider<AuthNotifier> authProvider;

} // namespace auth
