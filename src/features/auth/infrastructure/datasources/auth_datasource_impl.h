#pragma once

#include "core/net/http_client.h"
#include "features/auth/domain/datasources/auth_datasource.h"

#include <memory>

namespace auth {

class AuthDatasourceImpl : public AuthDatasource
{
public:
    explicit AuthDatasourceImpl(std::shared_ptr<net::HttpClient> client);
    // Raises CustomError (401 text, "Credenciales Incorrectas", "Revisa tu conexion a la red") or
    // net::PlainFailure.
    QCoro::Task<User> login(QString user, QString password) override;

private:
    std::shared_ptr<net::HttpClient> m_client;
};

} // namespace auth
