/*
 * Provides one user repository, built with its default data source and HTTP client, kept for the
 * whole run and shared by the users list and the user loader.
 */
#include "features/users/presentation/providers/users_repository_provider.h"

#include "features/users/infrastructure/repositories/user_repository_impl.h"

namespace users {

const state::Provider<UserRepository> usersRepositoryProvider
    = state::Provider<UserRepository>::permanent(
        [](state::Ref &) -> std::shared_ptr<UserRepository> {
            return std::make_shared<UserRepositoryImpl>();
        },
        "usersRepositoryProvider");

} // namespace users
