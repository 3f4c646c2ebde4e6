/*
 * Builds the create-user screen: a form with four text fields, a role drop-down and a save button,
 * inside a scaffold with a side menu. Field edits go to the form notifier, and the widget renders
 * that notifier's state back as error texts, the selected role and the button's enabled state.
 * Save starts the submit in the background. The widget also listens to the create-user holder and
 * shows its error or success in a snack bar, emptying the text fields after a success.
 */
#include "features/users/presentation/screens/create_user_screen.h"

#include "core/async/fire_and_forget.h"
#include "features/shared/widgets/custom_drop_form_field.h"
#include "features/shared/widgets/custom_text_form_field.h"
#include "features/shared/widgets/side_menu.h"
#include "features/users/presentation/providers/create_user_form_provider.h"
#include "features/users/presentation/providers/create_user_provider.h"
#include "features/users/presentation/widgets/user_form_parts.h"
#include "ui/app_bar.h"
#include "ui/buttons.h"
#include "ui/snack_bar.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace users {

using namespace Qt::StringLiterals;

namespace {

constexpr int fieldSpacing = 10;

class CreateUserForm : public QWidget
{
public:
    CreateUserForm(state::ProviderContainer &container, QWidget *parent)
        : QWidget(parent)
        , m_form(container.watch(createUserFormProvider))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(fieldSpacing);

        // Each callback only forwards the text; the notifier decides validity, and the widget
        // redraws from the state it publishes.
        m_email
            = textField(u"Email:"_s, false, [this](const QString &t) { m_form->onUserChange(t); });
        m_password = textField(u"Password:"_s, true,
                               [this](const QString &t) { m_form->onPasswordChange(t); });
        m_name
            = textField(u"Nombre:"_s, false, [this](const QString &t) { m_form->onNameChange(t); });
        m_rfc = textField(u"RFC:"_s, false, [this](const QString &t) { m_form->onRfcChange(t); });
        // Starts with nothing selected, so the role input stays pure until a choice or a submit.
        m_role = new shared::CustomDropDownFormField(
            {.label = u"Perfil de Usuario:"_s,
             .selectedValue = QString(),
             .hint = u"Perfil de Usuario:"_s,
             .onChanged = [this](const QString &value) { m_form->onRoleChange(value); },
             .items = roleItems(u"cliente"_s)},
            this);
        m_save = saveButton(this);
        connect(m_save, &QAbstractButton::clicked, this, [this] {
            // The form holder keeps itself alive for the whole creation, even if this screen goes.
            async::fireAndForget(m_form->onFormSubmit(), u"submitting the new user"_s);
        });

        for (QWidget *field : {static_cast<QWidget *>(m_email), static_cast<QWidget *>(m_password),
                               static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_rfc),
                               static_cast<QWidget *>(m_role)})
            layout->addWidget(field);
        layout->addSpacing(fieldSpacing);
        layout->addWidget(m_save, 0, Qt::AlignLeft);

        m_form.listenState([this](const CreateUserFormState &s) { render(s); }, true);
        m_user = container.watch(create_user::userProvider);
        m_user.listenState([this](const create_user::UserState &s) { showOutcome(s); });
    }

private:
    shared::CustomTextFormField *textField(const QString &label, bool obscure,
                                           std::function<void(const QString &)> onChanged)
    {
        return new shared::CustomTextFormField(
            {.label = label, .onChanged = std::move(onChanged), .obscureText = obscure}, this);
    }

    void render(const CreateUserFormState &s)
    {
        // Errors stay hidden until the first submit; for example, an empty e-mail shows nothing
        // while typing, and its error appears once save has been pressed.
        const auto shown = [&](const auto &input) {
            return s.isFormPosted ? input.errorMessage() : std::nullopt;
        };
        m_email->setErrorMessage(shown(s.user));
        m_password->setErrorMessage(shown(s.password));
        m_name->setErrorMessage(shown(s.name));
        m_rfc->setErrorMessage(shown(s.rfc));
        m_role->setErrorMessage(shown(s.role));
        // The drop-down follows the state, which is how a successful creation empties it.
        m_role->setSelectedValue(s.selectedRole);
        // Disabled while posting, so a second click cannot send the same user twice.
        m_save->setEnabled(!s.isPosting);
    }

    void showOutcome(const create_user::UserState &s)
    {
        auto *host = ui::SnackBarHost::of(this);
        // An error wins over a success; since createUser clears the error on success, a non-empty
        // error means the last attempt failed, and the fields keep what was typed.
        if (!s.errorMessage.isEmpty()) {
            if (host)
                host->showMessage(s.errorMessage);
            return;
        }
        if (host && !s.successMessage.isEmpty())
            host->showMessage(s.successMessage);
        // Emptying the fields is not an edit: the form resets its inputs itself right after.
        for (auto *field : {m_email, m_password, m_name, m_rfc}) {
            // The blocker covers one field's clear and update, then lets its signals through
            // again.
            const QSignalBlocker block(field->lineEdit());
            field->clear();
            field->update();
        }
    }

    state::Watch<CreateUserFormNotifier> m_form;
    state::Watch<create_user::UserNotifier> m_user;
    shared::CustomTextFormField *m_email;
    shared::CustomTextFormField *m_password;
    shared::CustomTextFormField *m_name;
    shared::CustomTextFormField *m_rfc;
    shared::CustomDropDownFormField *m_role;
    ui::TonalButton *m_save;
};

} // namespace

CreateUserScreen::CreateUserScreen(state::ProviderContainer &container, routing::Router &router,
                                   QWidget *parent)
    : Scaffold(parent)
{
    appBar()->setTitle(u"Agregar Usuario"_s);
    setDrawer(new shared::SideMenu(router));
    addDrawerButton(this);
    // The form goes into the shared column layout from the user form parts.
    setBody(formColumn(new CreateUserForm(container, this), this));
}

} // namespace users
