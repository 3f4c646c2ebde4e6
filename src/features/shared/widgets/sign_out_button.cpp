/*
 * Creates an icon button and connects its click to the auth provider's logout, which is started in
 * the background through fireAndForget. The provider is read once, when the button is made, and
 * the lambda keeps that auth object for as long as the connection lives.
 */
#include "features/shared/widgets/sign_out_button.h"

#include "core/async/fire_and_forget.h"
#include "features/auth/presentation/providers/auth_provider.h"
#include "ui/buttons.h"
#include "ui/icons.h"

namespace shared {

using namespace Qt::StringLiterals;

ui::IconButton *signOutButton(state::ProviderContainer &container, QWidget *parent)
{
    auto *button = new ui::IconButton(ui::icons::logout, u"Cerrar sesión"_s, parent);
    auto auth = container.read(auth::authProvider);
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [auth] { async::fireAndForget(auth->logout(), u"signing out"_s); });
    return button;
}

} // namespace shared
