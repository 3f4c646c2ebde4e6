/*
 * Declares the create-user form's state and its notifier. The state holds five validated inputs,
 * the posting, posted and validity flags, and the chosen role's text. The notifier turns field
 * edits and the submit into new states. copyWith gives a copy with only the passed fields
 * replaced, and allInputsValid is what isValid is recomputed from after each change.
 */
#pragma once

#include "core/state/provider.h"
#include "core/state/state_notifier.h"
#include "features/shared/inputs/email.h"
#include "features/shared/inputs/name.h"
#include "features/shared/inputs/password.h"
#include "features/shared/inputs/rfc.h"
#include "features/shared/inputs/role.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace users {

struct CreateUserFormState
{
    // True while a creation is on its way; the screen disables the save button meanwhile.
    bool isPosting = false;
    // Set on submit and not cleared by the notifier; the screen shows input errors only while it
    // is set.
    bool isFormPosted = false;
    bool isValid = false;
    inputs::Email user = inputs::Email::pure();
    inputs::Password password = inputs::Password::pure();
    inputs::Name name = inputs::Name::pure();
    inputs::Rfc rfc = inputs::Rfc::pure();
    inputs::Role role = inputs::Role::pure();
    // The drop-down's selection as plain text, empty when nothing is chosen; kept apart from role
    // so the screen can set the drop-down back.
    QString selectedRole;

    // Empty optionals keep the current values; for example, copyWith(true) changes only isPosting
    // and leaves every input untouched.
    [[nodiscard]] CreateUserFormState
    copyWith(std::optional<bool> isPosting = {}, std::optional<bool> isFormPosted = {},
             std::optional<bool> isValid = {}, std::optional<inputs::Email> user = {},
             std::optional<inputs::Password> password = {}, std::optional<inputs::Name> name = {},
             std::optional<inputs::Rfc> rfc = {}, std::optional<inputs::Role> role = {},
             std::optional<QString> selectedRole = {}) const
    {
        CreateUserFormState next = *this;
        next.isPosting = isPosting.value_or(next.isPosting);
        next.isFormPosted = isFormPosted.value_or(next.isFormPosted);
        next.isValid = isValid.value_or(next.isValid);
        if (user)
            next.user = std::move(*user);
        if (password)
            next.password = std::move(*password);
        if (name)
            next.name = std::move(*name);
        if (rfc)
            next.rfc = std::move(*rfc);
        if (role)
            next.role = std::move(*role);
        if (selectedRole)
            next.selectedRole = std::move(*selectedRole);
        return next;
    }

    [[nodiscard]] bool allInputsValid() const
    {
        return inputs::allValid(user, password, name, rfc, role);
    }
};

class CreateUserFormNotifier : public state::StateNotifier<CreateUserFormState>
{
public:
    // The create-user holder's createUser: usuario, password, nombre, role, rfc.
    using CreateUserCallback
        = std::function<QCoro::Task<bool>(QString, QString, QString, QString, QString)>;

    explicit CreateUserFormNotifier(CreateUserCallback createUser);

    void onUserChange(const QString &value);
    void onPasswordChange(const QString &value);
    void onNameChange(const QString &value);
    void onRfcChange(const QString &value);
    void onRoleChange(const std::optional<QString> &value);
    // Sends only a valid form; an empty, pure form again after a creation.
    QCoro::Task<void> onFormSubmit();

private:
    void touchedEveryField();

    CreateUserCallback m_createUser;
};

// A new, empty form for each visit of the screen.
extern const state::Provider<CreateUserFormNotifier> createUserFormProvider;

} // namespace users
