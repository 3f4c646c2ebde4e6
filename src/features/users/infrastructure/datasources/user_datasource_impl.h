#pragma once

#include "core/net/http_client.h"
#include "features/users/domain/datasources/user_datasource.h"

#include <memory>

namespace users {

class UserDatasourceImpl : public UserDatasource
{
public:
    explicit UserDatasourceImpl(std::shared_ptr<net::HttpClient> client);

    QCoro::Task<QList<User>> getUsers(QString token) override;
    QCoro::Task<User> getUser(QString token, qint64 id) override;
    QCoro::Task<void> crateUser(UserBody user, QString token) override;
    QCoro::Task<User> updateUser(UserBody user, QString token) override;
    QCoro::Task<void> deleteUser(QString token, qint64 id) override;

private:
    std::shared_ptr<net::HttpClient> m_client;
};

// The body as a JSON object with its keys in the given order (QJsonObject would sort them).
[[nodiscard]] QByteArray userBodyJson(const UserBody &body);

} // namespace users
