#pragma once

#include "features/auth/domain/repositories/auth_repository.h"

#include <memory>

namespace auth {

class AuthDatasource;

class AuthRepositoryImpl : public AuthRepository
{
public:
    AuthRepositoryImpl(); // its own HTTP client and data source
    explicit AuthRepositoryImpl(std::shared_ptr<AuthDatasource> datasource);
    QCoro::Task<User> login(QString user, QString password) override;

private:
    std::shared_ptr<AuthDatasource> m_datasource;
};

} // namespace auth
