/*
 * Keeps the login form's fields and flags in step with typing and submission. Each edit wraps the
 * new text as a dirty input and recomputes isValid against the other field's current value;
 * onFormSubmit marks both fields dirty and posted, stops if the form is invalid, and otherwise
 * holds isPosting true while the sign-in callback runs.
 */
#include "features/auth/presentation/providers/login_form_provider.h"

#include "features/auth/presentation/providers/auth_provider.h"

namespace auth {

LoginFormNotifier::LoginFormNotifier(LoginUserCallback loginUserCallback)
    : StateNotifier(LoginFormState {})
    , m_loginUserCallback(std::move(loginUserCallback))
{ }

void LoginFormNotifier::onUserChange(const QString &value)
{
    const auto user = inputs::Usuario::dirty(value);
    setState(state().copyWith({}, {}, inputs::allValid(user, state().password), user));
}

void LoginFormNotifier::onPasswordChange(const QString &value)
{
    const auto password = inputs::Password::dirty(value);
    setState(state().copyWith({}, {}, inputs::allValid(state().user, password), {}, password));
}

void LoginFormNotifier::touchedEveryField()
{
    const auto user = inputs::Usuario::dirty(state().user.value());
    const auto password = inputs::Password::dirty(state().password.value());
    setState(state().copyWith({}, true, inputs::allValid(user, password), user, password));
}

QCoro::Task<void> LoginFormNotifier::onFormSubmit()
{
    // The frame's shared pointer keeps the notifier until the final setState below has run.
    auto self = sharedSelf<LoginFormNotifier>();
    self->touchedEveryField();
    if (!self->state().isValid)
        co_return;
    self->setState(self->state().copyWith(true));
    {
        // With AuthNotifier::loginUser behind the callback, this await spans its pause and the
        // repository call but not the storage writes, which are fired off afterwards.
        auto attempt
            = self->m_loginUserCallback(self->state().user.value(), self->state().password.value());
        co_await std::move(attempt);
    }
    self->setState(self->state().copyWith(false));
}

const state::Provider<LoginFormNotifier> loginFormProvider
    = state::Provider<LoginFormNotifier>::autoDispose(
        [](state::Ref &ref) {
            std::shared_ptr<AuthNotifier> auth = ref.watch(authProvider);
            return std::make_shared<LoginFormNotifier>(
                [auth](QString user, QString password) -> QCoro::Task<void> {
                    return auth->loginUser(std::move(user), std::move(password));
                });
        },
        "loginFormProvider");

} // namespace auth
