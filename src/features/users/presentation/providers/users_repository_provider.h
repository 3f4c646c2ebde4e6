#pragma once

#include "core/state/provider.h"
#include "features/users/domain/repositories/user_repository.h"

namespace users {

// One repository for the list, its edits and the user loader, kept for the whole run.
extern const state::Provider<UserRepository> usersRepositoryProvider;

} // namespace users
