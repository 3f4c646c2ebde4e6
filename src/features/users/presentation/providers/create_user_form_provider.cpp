/*
 * Drives the create-user form: each field change stores a dirty input, recomputes validity and
 * publishes a new state. Submitting marks every field as touched and sends only a valid form
 * through a callback; a success resets the inputs to pure. The provider builds that callback over
 * the create-user holder, so the holder's messages and this form's state change together.
 */
#include "features/users/presentation/providers/create_user_form_provider.h"

#include "features/users/presentation/providers/create_user_provider.h"

namespace users {

CreateUserFormNotifier::CreateUserFormNotifier(CreateUserCallback createUser)
    : StateNotifier(CreateUserFormState {})
    , m_createUser(std::move(createUser))
{ }

void CreateUserFormNotifier::onUserChange(const QString &value)
{
    auto next = state();
    // Only the changed input is replaced, but every edit recomputes isValid over all five inputs,
    // so the flag never lags behind a field.
    next.user = inputs::Email::dirty(value);
    next.isValid = next.allInputsValid();
    setState(std::move(next));
}

void CreateUserFormNotifier::onPasswordChange(const QString &value)
{
    auto next = state();
    next.password = inputs::Password::dirty(value);
    next.isValid = next.allInputsValid();
    setState(std::move(next));
}

void CreateUserFormNotifier::onNameChange(const QString &value)
{
    auto next = state();
    next.name = inputs::Name::dirty(value);
    next.isValid = next.allInputsValid();
    setState(std::move(next));
}

void CreateUserFormNotifier::onRfcChange(const QString &value)
{
    auto next = state();
    next.rfc = inputs::Rfc::dirty(value);
    next.isValid = next.allInputsValid();
    setState(std::move(next));
}

void CreateUserFormNotifier::onRoleChange(const std::optional<QString> &value)
{
    auto next = state();
    // A missing selection is stored as an empty string, both in the role input and in
    // selectedRole, which the screen feeds back to its drop-down.
    next.role = inputs::Role::dirty(value.value_or(QString()));
    next.selectedRole = value.value_or(QString());
    next.isValid = next.allInputsValid();
    setState(std::move(next));
}

// Re-wraps each current value as dirty so that never-edited inputs also report their errors, and
// sets isFormPosted, without which the screen shows no error at all.
void CreateUserFormNotifier::touchedEveryField()
{
    auto next = state();
    next.user = inputs::Email::dirty(next.user.value());
    next.password = inputs::Password::dirty(next.password.value());
    next.name = inputs::Name::dirty(next.name.value());
    next.rfc = inputs::Rfc::dirty(next.rfc.value());
    next.role = inputs::Role::dirty(next.role.value());
    next.isFormPosted = true;
    next.isValid = next.allInputsValid();
    setState(std::move(next));
}

QCoro::Task<void> CreateUserFormNotifier::onFormSubmit()
{
    // The shared pointer to itself keeps the notifier alive across the awaits, even if the
    // provider disposes it.
    auto self = sharedSelf<CreateUserFormNotifier>();
    self->touchedEveryField();
    if (!self->state().isValid)
        co_return;
    // The first copyWith argument is isPosting, so this disables the save button until the call
    // ends.
    self->setState(self->state().copyWith(true));
    bool created = false;
    try {
        const auto &s = self->state();
        auto call = self->m_createUser(s.user.value(), s.password.value(), s.name.value(),
                                       s.role.value(), s.rfc.value());
        created = co_await std::move(call);
    } catch (...) {
        created = false;
    }
    if (!created) {
        // Everything typed stays, so the user can correct it and try again.
        self->setState(self->state().copyWith(false));
        co_return;
    }
    // Ready for the next user: pure inputs show no error until a field changes again, while
    // isFormPosted stays so that an erased field complains at once.
    auto next = self->state();
    next.user = inputs::Email::pure();
    next.password = inputs::Password::pure();
    next.name = inputs::Name::pure();
    next.rfc = inputs::Rfc::pure();
    next.role = inputs::Role::pure();
    next.selectedRole = QString();
    next.isPosting = false;
    self->setState(std::move(next));
}

// Auto-disposing, and watching the permanent create-user holder, whose createUser the callback
// calls with the five values in the order usuario, password, nombre, role, rfc.
const state::Provider<CreateUserFormNotifier> createUserFormProvider
    = state::Provider<CreateUserFormNotifier>::autoDispose(
        [](state::Ref &ref) {
            std::shared_ptr<create_user::UserNotifier> holder
                = ref.watch(create_user::userProvider);
            return std::make_shared<CreateUserFormNotifier>(
                [holder](QString usuario, QString password, QString nombre, QString role,
                         QString rfc) {
                    return holder->createUser(std::move(usuario), std::move(password),
                                              std::move(nombre), std::move(role), std::move(rfc));
                });
        },
        "createUserFormProvider");

} // namespace users
