/*
 * Declares the abstract users repository with the same five coroutine operations as
 * UserDatasource: list, fetch one, create, update and delete portal users, each given a token.
 */
#pragma once

#include "features/users/domain/entities/user.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace users {

class UserRepository
{
public:
    virtual ~UserRepository() = default;
    virtual QCoro::Task<QList<User>> getUsers(QString token) = 0;
    virtual QCoro::Task<User> getUser(QString token, qint64 id) = 0;
    virtual QCoro::Task<void> crateUser(UserBody user, QString token) = 0;
    virtual QCoro::Task<User> updateUser(UserBody user, QString token) = 0;
    virtual QCoro::Task<void> deleteUser(QString token, qint64 id) = 0;
};

} // namespace users
