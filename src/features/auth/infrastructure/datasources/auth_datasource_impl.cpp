/*
 * Signs in over HTTP: login posts the user and password as a multipart form to the login path,
 * awaits the reply and maps its JSON object to a User with UserMapper.
 */
#include "features/auth/infrastructure/datasources/auth_datasource_impl.h"

#include "core/net/error_translation.h"
#include "core/net/json_read.h"
#include "features/auth/infrastructure/errors/auth_errors.h"
#include "features/auth/infrastructure/mappers/user_mapper.h"

namespace auth {

using namespace Qt::StringLiterals;

AuthDatasourceImpl::AuthDatasourceImpl(std::shared_ptr<net::HttpClient> client)
    : m_client(std::move(client))
{ }

QCoro::Task<User> AuthDatasourceImpl::login(QString user, QString password)
{
    auto client = m_client; // the data source may go while the call runs
    std::exception_ptr failure;
    try {
        QList<net::FormField> fields {net::FormField::text(u"username"_s, user),
                                      net::FormField::text(u"password"_s, password)};
        auto request = client->postMultipart(u"/login/velmoranes"_s, std::move(fields));
        const net::Response response = co_await std::move(request);
        co_return UserMapper::userJsonToEntity(net::json::object(response.json));
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached only on failure, outside the catch block: the kept exception, whether from the
    // request or the mapper, goes to net::translateServerError with CustomError as the error type
    // and these fallback texts.
    net::translateServerError<CustomError>(failure, {u"Credenciales Incorrectas"_s, std::nullopt});
}

} // namespace auth
