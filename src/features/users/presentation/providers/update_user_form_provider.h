#pragma once

#include "core/state/provider.h"
#include "core/state/state_notifier.h"
#include "features/shared/inputs/email.h"
#include "features/shared/inputs/name.h"
#include "features/shared/inputs/password.h"
#include "features/shared/inputs/role.h"
#include "features/users/domain/entities/user.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace users {

struct UpdateUserFormState
{
    bool isFormPosted = false;
    bool isValid = false;
    inputs::Email user = inputs::Email::pure();
    inputs::Password password = inputs::Password::pure();
    inputs::Name name = inputs::Name::pure();
    inputs::Role role = inputs::Role::pure();

    [[nodiscard]] UpdateUserFormState
    copyWith(std::optional<bool> isFormPosted = {}, std::optional<bool> isValid = {},
             std::optional<inputs::Email> user = {}, std::optional<inputs::Password> password = {},
             std::optional<inputs::Name> name = {}, std::optional<inputs::Role> role = {}) const
    {
        UpdateUserFormState next = *this;
        next.isFormPosted = isFormPosted.value_or(next.isFormPosted);
        next.isValid = isValid.value_or(next.isValid);
        if (user)
            next.user = std::move(*user);
        if (password)
            next.password = std::move(*password);
        if (name)
            next.name = std::move(*name);
        if (role)
            next.role = std::move(*role);
        return next;
    }

    // The login address is never edited, so it takes no part in the check.
    [[nodiscard]] bool editableInputsValid() const
    {
        return inputs::allValid(password, name, role);
    }
};

class UpdateUserFormNotifier : public state::StateNotifier<UpdateUserFormState>
{
public:
    // The users holder's updateUser: usuario, password, nombre, role.
    using UpdateUserCallback = std::function<QCoro::Task<bool>(QString, QString, QString, QString)>;

    UpdateUserFormNotifier(const User &user, UpdateUserCallback updateUser);

    void onPasswordChange(const QString &value);
    void onNameChange(const QString &value);
    void onRoleChange(const std::optional<QString> &value);
    // Whether the update succeeded; none when the form was invalid and nothing was sent.
    QCoro::Task<std::optional<bool>> onFormSubmit();

private:
    void touchedEveryField();

    UpdateUserCallback m_updateUser;
};

// One form per user object (User has no equality: a reloaded user is a new key), alive while its
// screen shows it.
extern const state::ProviderFamily<UpdateUserFormNotifier, std::shared_ptr<const User>>
    updateUserFormProvider;

} // namespace users
