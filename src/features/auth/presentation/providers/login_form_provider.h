/*
 * Holds the login form's state: two inputs plus flags for validity, whether a submit was tried and
 * whether one is under way; LoginFormNotifier replaces it whole on each change through copyWith.
 */
#pragma once

#include "core/state/provider.h"
#include "core/state/state_notifier.h"
#include "features/shared/inputs/password.h"
#include "features/shared/inputs/user.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace auth {

struct LoginFormState
{
    bool isPosting = false;
    // Set by the first submit attempt and never reset by the notifier; the screen shows field
    // errors only once it is true.
    bool isFormPosted = false;
    bool isValid = false;
    inputs::Usuario user = inputs::Usuario::pure();
    inputs::Password password = inputs::Password::pure();

    // Positional: each set argument replaces its field and each empty one keeps it, so
    // copyWith(true) sets only isPosting and copyWith({}, {}, false) only isValid.
    [[nodiscard]] LoginFormState copyWith(std::optional<bool> isPosting = {},
                                          std::optional<bool> isFormPosted = {},
                                          std::optional<bool> isValid = {},
                                          std::optional<inputs::Usuario> user = {},
                                          std::optional<inputs::Password> password = {}) const
    {
        LoginFormState next = *this;
        if (isPosting)
            next.isPosting = *isPosting;
        if (isFormPosted)
            next.isFormPosted = *isFormPosted;
        if (isValid)
            next.isValid = *isValid;
        if (user)
            next.user = std::move(*user);
        if (password)
            next.password = std::move(*password);
        return next;
    }
};

class LoginFormNotifier : public state::StateNotifier<LoginFormState>
{
public:
    using LoginUserCallback = std::function<QCoro::Task<void>(QString, QString)>;

    explicit LoginFormNotifier(LoginUserCallback loginUserCallback);

    void onUserChange(const QString &value);
    void onPasswordChange(const QString &value);
    QCoro::Task<void> onFormSubmit();

private:
    void touchedEveryField();

    // Awaited once per valid submit with the two raw texts.
    LoginUserCallback m_loginUserCallback;
};

// A fresh, empty form for each visit of the login screen.
extern const state::Provider<LoginFormNotifier> loginFormProvider;

} // namespace auth
