#pragma once

#include "core/state/provider.h"
#include "ui/buttons.h"

namespace shared {

// The app bar's sign-out icon button ("Cerrar sesión"), wired to the sign-in state's logout.
[[nodiscard]] ui::IconButton *signOutButton(state::ProviderContainer &container,
                                            QWidget *parent = nullptr);

} // namespace shared
