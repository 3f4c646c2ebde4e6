/*
 * Builds the edit-user page. The screen constructor asks load_user::userProvider for the user by
 * id. It then shows the form at once, or shows a full-screen loader that the form replaces when a
 * user arrives. The form holds two watched notifiers: the update-form notifier, whose state fills
 * the fields and their errors, and the users notifier, whose messages go to the page's snack bar.
 * Each field edit goes to the form notifier through its onChanged callback, and "Guardar" starts
 * onFormSubmit without waiting for it.
 */
#include "features/users/presentation/screens/update_user_screen.h"

#include "core/async/fire_and_forget.h"
#include "features/shared/widgets/custom_drop_form_field.h"
#include "features/shared/widgets/edit_custom_text_form_field.h"
#include "features/shared/widgets/full_screen_loader.h"
#include "features/users/presentation/providers/update_user_form_provider.h"
#include "features/users/presentation/providers/user_provider.h"
#include "features/users/presentation/providers/users_provider.h"
#include "features/users/presentation/widgets/user_form_parts.h"
#include "ui/app_bar.h"
#include "ui/buttons.h"
#include "ui/snack_bar.h"

#include <QVBoxLayout>

namespace users {

using namespace Qt::StringLiterals;

namespace {

constexpr int fieldSpacing = 10;

class UpdateUserForm : public QWidget
{
public:
    UpdateUserForm(state::ProviderContainer &container, std::shared_ptr<const User> user,
                   QWidget *parent)
        : QWidget(parent)
        , m_form(container.watch(updateUserFormProvider(user)))
        , m_users(container.watch(usersProvider))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(fieldSpacing);

        // Name and role take their first values from this snapshot. Later states only change error
        // messages and the selected profile, through render; the password starts empty.
        const UpdateUserFormState &initial = m_form->state();
        // The email is disabled, read from the user object and has no change callback, so it never
        // reaches the form state.
        layout->addWidget(new shared::EditCustomTextFormField(
            {.label = u"Usuario:"_s, .enabled = false, .initialValue = user->email}, this));
        m_password = new shared::EditCustomTextFormField(
            {.label = u"Password:"_s,
             .onChanged = [this](const QString &t) { m_form->onPasswordChange(t); },
             .obscureText = true},
            this);
        layout->addWidget(m_password);
        m_name = new shared::EditCustomTextFormField(
            {.label = u"Nombre:"_s,
             .onChanged = [this](const QString &t) { m_form->onNameChange(t); },
             .initialValue = initial.name.value()},
            this);
        layout->addWidget(m_name);

        // Example: a stored role value that is none of "", "admin", "interno" or "user" adds a
        // fifth item whose value and label are both that raw value.
        auto items = roleItems(u"Usuario"_s);
        const QString role = initial.role.value();
        // A profile the form does not offer stays selectable, so saving keeps it unless changed.
        if (std::none_of(items.cbegin(), items.cend(),
                         [&](const auto &item) { return item.value == role; }))
            items.append({role, role});
        m_role = new shared::CustomDropDownFormField(
            {.label = u"Perfil de usuario:"_s,
             .selectedValue = role,
             .hint = u"Perfil de Usuario:"_s,
             .onChanged = [this](const QString &value) { m_form->onRoleChange(value); },
             .items = items},
            this);
        layout->addWidget(m_role);

        auto *save = saveButton(this);
        connect(save, &QAbstractButton::clicked, this, [this] {
            // Each press sends its own update; the holders outlive this screen if it goes.
            async::fireAndForget(m_form->onFormSubmit(), u"saving a user"_s);
        });
        layout->addSpacing(fieldSpacing);
        layout->addWidget(save, 0, Qt::AlignLeft);

        // Every form state goes through render, so errors and the selected profile follow the
        // notifier rather than the widgets.
        m_form.listenState([this](const UpdateUserFormState &s) { render(s); }, true);
        m_users.listenState([this](const UsersState &s) {
            auto *host = ui::SnackBarHost::of(this);
            if (!host)
                return;
            // An error message wins over a success message. Nothing shows when both are empty, or
            // when no snack-bar host is found above this form.
            if (!s.errorMessage.isEmpty())
                host->showMessage(s.errorMessage);
            else if (!s.successMessage.isEmpty())
                host->showMessage(s.successMessage);
        });
    }

private:
    void render(const UpdateUserFormState &s)
    {
        // Errors stay hidden until the state is marked posted, so they appear only after a submit.
        const auto shown = [&](const auto &input) {
            return s.isFormPosted ? input.errorMessage() : std::nullopt;
        };
        m_password->setErrorMessage(shown(s.password));
        m_name->setErrorMessage(shown(s.name));
        m_role->setErrorMessage(shown(s.role));
        // Keeps the drop-down on the state's role even when the notifier changes it without a user
        // pick.
        m_role->setSelectedValue(s.role.value());
    }

    state::Watch<UpdateUserFormNotifier> m_form;
    state::Watch<UsersNotifier> m_users;
    shared::EditCustomTextFormField *m_password;
    shared::EditCustomTextFormField *m_name;
    shared::CustomDropDownFormField *m_role;
};

} // namespace

UpdateUserScreen::UpdateUserScreen(state::ProviderContainer &container, qint64 id, QWidget *parent)
    : Scaffold(parent)
{
    appBar()->setTitle(u"Actualizar Usuario"_s);
    auto loader = container.watch(load_user::userProvider(id));
    // When the user is already loaded, the form is built directly and no listener is added.
    if (const auto &user = loader->state().user) {
        setBody(formColumn(new UpdateUserForm(container, user, this), this));
    } else {
        setBody(new shared::FullScreenLoader(this));
        // The listener runs after this constructor returns, so it keeps the container's address.
        // The container must outlive the screen.
        auto *containerPtr = &container;
        // The loader answers once; the form replaces the spinner then.
        loader.listenState([this, containerPtr](const load_user::UserState &s) {
            // m_loaded builds the form once, even if later states still carry a user.
            if (s.user && !m_loaded) {
                m_loaded = true;
                setBody(formColumn(new UpdateUserForm(*containerPtr, s.user, this), this));
            }
        });
    }
    // Moved into the member so the watch and its listener live as long as the screen, not just
    // this constructor.
    m_loader = std::move(loader);
}

} // namespace users
