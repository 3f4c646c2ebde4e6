/*
 * Declares the repository that forwards listing, lookup, creation, update and deletion of users to
 * a data source it holds by shared pointer.
 */
#pragma once

#include "features/users/domain/datasources/user_datasource.h"
#include "features/users/domain/repositories/user_repository.h"

#include <memory>

namespace users {

// Forwards everything unchanged to its own data source (and HTTP client).
class UserRepositoryImpl : public UserRepository
{
public:
    UserRepositoryImpl();
    // Takes a caller's data source instead of the one the default constructor builds.
    explicit UserRepositoryImpl(std::shared_ptr<UserDatasource> datasource);

    QCoro::Task<QList<User>> getUsers(QString token) override;
    QCoro::Task<User> getUser(QString token, qint64 id) override;
    QCoro::Task<void> crateUser(UserBody user, QString token) override;
    QCoro::Task<User> updateUser(UserBody user, QString token) override;
    QCoro::Task<void> deleteUser(QString token, qint64 id) override;

private:
    std::shared_ptr<UserDatasource> m_datasource;
};

} // namespace users
