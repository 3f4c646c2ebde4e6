/*
 * Implements the user data source over a shared HttpClient, with one coroutine per portal
 * endpoint, each sending the token as a bearer header. The reads map the response JSON through
 * UsersMapper and let any failure propagate. The writes catch every failure, leave the catch block
 * and then hand the exception to translate, which turns it into the user-facing error. Request
 * bodies are built as raw bytes by userBodyJson so that the key order survives.
 */
#include "features/users/infrastructure/datasources/user_datasource_impl.h"

#include "core/net/error_translation.h"
#include "core/net/json_read.h"
#include "features/users/infrastructure/errors/users_errors.h"
#include "features/users/infrastructure/mappers/user_mapper.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace users {

using namespace Qt::StringLiterals;
using net::HttpClient;

namespace {

// The three writes share the messages of the portal's 401 and 400 answers.
[[noreturn]] void translate(std::exception_ptr failure)
{
    // Declared noreturn, so the write coroutines need nothing after calling it.
    net::translateServerError<CustomError>(
        std::move(failure),
        {u"No estas autenticado reincia sesion"_s, u"Bad Request contacta al administrador"_s});
}

QByteArray jsonString(const QString &text)
{
    // Encodes one string as JSON by wrapping it in a one-element array and stripping the brackets,
    // reusing Qt's escaping. Example: a b"c becomes ["a b\"c"] and then "a b\"c".
    const QByteArray wrapped = QJsonDocument(QJsonArray {text}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

} // namespace

QByteArray userBodyJson(const UserBody &body)
{
    // Example: {{"email","a@x"},{"role","admin"}} gives {"email":"a@x","role":"admin"}. An empty
    // body gives {}, and duplicate keys are written twice, in order.
    QByteArray out = "{";
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (i > 0)
            out += ',';
        out += jsonString(body[i].first) + ':' + jsonString(body[i].second);
    }
    return out + '}';
}

UserDatasourceImpl::UserDatasourceImpl(std::shared_ptr<net::HttpClient> client)
    : m_client(std::move(client))
{ }

QCoro::Task<QList<User>> UserDatasourceImpl::getUsers(QString token)
{
    auto client = m_client; // the data source may go while the call runs
    auto request = client->get(u"/users/get_all_users_portal"_s, HttpClient::bearer(token));
    const net::Response response = co_await std::move(request);
    QList<User> out;
    // An empty body or a JSON null means "no users".
    if (response.json.isUndefined() || response.json.isNull())
        co_return out;
    if (!response.json.isArray())
        throw net::MappingError("the user list is not a JSON array");
    const QJsonArray array = response.json.toArray();
    out.reserve(array.size());
    for (const auto &element : array)
        out.append(UsersMapper::userJsonToEntity(net::json::object(element)));
    co_return out;
}

QCoro::Task<User> UserDatasourceImpl::getUser(QString token, qint64 id)
{
    auto client = m_client;
    auto request = client->get(u"/users/get_user_portal/"_s + QString::number(id),
                               HttpClient::bearer(token));
    const net::Response response = co_await std::move(request);
    co_return UsersMapper::userJsonToEntity(net::json::object(response.json));
}

QCoro::Task<void> UserDatasourceImpl::crateUser(UserBody user, QString token)
{
    auto client = m_client;
    // Only failures reach translate, because a success leaves through co_return inside the try.
    std::exception_ptr failure;
    try {
        auto request = client->postJsonBytes(u"/users/insert_user_portal"_s, userBodyJson(user),
                                             HttpClient::bearer(token));
        co_await std::move(request);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    translate(failure);
}

QCoro::Task<User> UserDatasourceImpl::updateUser(UserBody user, QString token)
{
    auto client = m_client;
    std::exception_ptr failure;
    try {
        auto request = client->putJsonBytes(u"/users/update_portal"_s, userBodyJson(user),
                                            HttpClient::bearer(token));
        const net::Response response = co_await std::move(request);
        // The reply body is mapped as the updated user and returned.
        co_return UsersMapper::userJsonToEntity(net::json::object(response.json));
    } catch (...) {
        failure = std::current_exception();
    }
    translate(failure);
}

QCoro::Task<void> UserDatasourceImpl::deleteUser(QString token, qint64 id)
{
    auto client = m_client;
    std::exception_ptr failure;
    try {
        auto request = client->del(u"/users/delete_portal/"_s + QString::number(id),
                                   HttpClient::bearer(token));
        co_await std::move(request);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    translate(failure);
}

} // namespace users
