/*
 * Drives the edit-user form. It starts from the user being edited and lets password, name and role
 * change. On submit it sends all four values through a callback to the users holder's updateUser.
 * The e-mail address is carried along but never edited.
 */
#include "features/users/presentation/providers/update_user_form_provider.h"

#include "features/users/presentation/providers/users_provider.h"

namespace users {

UpdateUserFormNotifier::UpdateUserFormNotifier(const User &user, UpdateUserCallback updateUser)
    : StateNotifier(UpdateUserFormState {
        false, false, inputs::Email::dirty(user.email), inputs::Password::dirty(QString()),
        inputs::Name::dirty(user.nombre), inputs::Role::dirty(user.role)})
    , m_updateUser(std::move(updateUser))
{ }

void UpdateUserFormNotifier::onPasswordChange(const QString &value)
{
    auto next = state();
    next.password = inputs::Password::dirty(value);
    next.isValid = next.editableInputsValid();
    setState(std::move(next));
}

void UpdateUserFormNotifier::onNameChange(const QString &value)
{
    auto next = state();
    next.name = inputs::Name::dirty(value);
    next.isValid = next.editableInputsValid();
    setState(std::move(next));
}

void UpdateUserFormNotifier::onRoleChange(const std::optional<QString> &value)
{
    auto next = state();
    next.role = inputs::Role::dirty(value.value_or(QString()));
    next.isValid = next.editableInputsValid();
    setState(std::move(next));
}

void UpdateUserFormNotifier::touchedEveryField()
{
    auto next = state();
    next.password = inputs::Password::dirty(next.password.value());
    next.name = inputs::Name::dirty(next.name.value());
    next.role = inputs::Role::dirty(next.role.value());
    next.isFormPosted = true;
    next.isValid = next.editableInputsValid();
    setState(std::move(next));
}

QCoro::Task<std::optional<bool>> UpdateUserFormNotifier::onFormSubmit()
{
    auto self = sharedSelf<UpdateUserFormNotifier>();
    // Runs first so that a submit with untouched fields shows their errors and isValid reflects
    // the current values.
    self->touchedEveryField();
    if (!self->state().isValid)
        co_return std::nullopt;
    try {
        const auto &s = self->state();
        auto call = self->m_updateUser(s.user.value(), s.password.value(), s.name.value(),
                                       s.role.value());
        const bool updated = co_await std::move(call);
        co_return updated;
    } catch (...) {
        co_return false;
    }
}

const state::ProviderFamily<UpdateUserFormNotifier, std::shared_ptr<const User>>
    updateUserFormProvider
    = state::ProviderFamily<UpdateUserFormNotifier, std::shared_ptr<const User>>::autoDispose(
        [](state::Ref &ref, const std::shared_ptr<const User> &user) {
            // The callback holds the users holder itself, keeping it alive as long as this form,
            // so the update patches the same list the list screen watches.
            std::shared_ptr<UsersNotifier> holder = ref.watch(usersProvider);
            return std::make_shared<UpdateUserFormNotifier>(
                *user, [holder](QString usuario, QString password, QString nombre, QString role) {
                    return holder->updateUser(std::move(usuario), std::move(password),
                                              std::move(nombre), std::move(role));
                });
        },
        "updateUserFormProvider");

} // namespace users
