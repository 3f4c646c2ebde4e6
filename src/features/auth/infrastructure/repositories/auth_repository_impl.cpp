/*
 * Passes sign-in straight to an AuthDatasource; the default constructor builds its own HttpClient
 * and AuthDatasourceImpl.
 */
#include "features/auth/infrastructure/repositories/auth_repository_impl.h"

#include "features/auth/infrastructure/datasources/auth_datasource_impl.h"

namespace auth {

AuthRepositoryImpl::AuthRepositoryImpl()
    : AuthRepositoryImpl(std::make_shared<AuthDatasourceImpl>(std::make_shared<net::HttpClient>()))
{ }

AuthRepositoryImpl::AuthRepositoryImpl(std::shared_ptr<AuthDatasource> datasource)
    : m_datasource(std::move(datasource))
{ }

QCoro::Task<User> AuthRepositoryImpl::login(QString user, QString password)
{
    // The coroutine frame keeps this copy, so the data source lives until the call ends even if
    // the repository is destroyed first.
    auto datasource = m_datasource;
    auto call = datasource->login(std::move(user), std::move(password));
    co_return co_await std::move(call);
}

} // namespace auth
