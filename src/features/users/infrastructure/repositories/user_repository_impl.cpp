/*
 * Implements the user repository by passing each call straight to its data source and returning
 * that call's result as a coroutine task. The default constructor builds its own data source over
 * a new HTTP client, while the other takes one from the caller.
 */
#include "features/users/infrastructure/repositories/user_repository_impl.h"

#include "features/users/infrastructure/datasources/user_datasource_impl.h"

namespace users {

UserRepositoryImpl::UserRepositoryImpl()
    : UserRepositoryImpl(std::make_shared<UserDatasourceImpl>(std::make_shared<net::HttpClient>()))
{ }

UserRepositoryImpl::UserRepositoryImpl(std::shared_ptr<UserDatasource> datasource)
    : m_datasource(std::move(datasource))
{ }

QCoro::Task<QList<User>> UserRepositoryImpl::getUsers(QString token)
{
    // The pointer is copied into the coroutine frame first, so the data source stays alive for the
    // whole await even if the repository goes away meanwhile; every method here does the same.
    auto datasource = m_datasource;
    auto call = datasource->getUsers(token);
    co_return co_await std::move(call);
}

QCoro::Task<User> UserRepositoryImpl::getUser(QString token, qint64 id)
{
    auto datasource = m_datasource;
    auto call = datasource->getUser(token, id);
    co_return co_await std::move(call);
}

QCoro::Task<void> UserRepositoryImpl::crateUser(UserBody user, QString token)
{
    auto datasource = m_datasource;
    auto call = datasource->crateUser(std::move(user), token);
    co_await std::move(call);
}

QCoro::Task<User> UserRepositoryImpl::updateUser(UserBody user, QString token)
{
    auto datasource = m_datasource;
    auto call = datasource->updateUser(std::move(user), token);
    co_return co_await std::move(call);
}

QCoro::Task<void> UserRepositoryImpl::deleteUser(QString token, qint64 id)
{
    auto datasource = m_datasource;
    auto call = datasource->deleteUser(token, id);
    co_await std::move(call);
}

} // namespace users
