#pragma once

#include "core/state/provider.h"
#include "features/users/presentation/providers/user_provider.h"
#include "ui/scaffold.h"

namespace users {

// "/users/:id": edits one user's name and profile; every save needs a password.
class UpdateUserScreen : public ui::Scaffold
{
    Q_OBJECT
public:
    UpdateUserScreen(state::ProviderContainer &container, qint64 id, QWidget *parent = nullptr);

private:
    state::Watch<load_user::UserNotifier> m_loader;
    bool m_loaded = false;
};

} // namespace users
