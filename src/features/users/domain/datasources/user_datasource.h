#pragma once

#include "features/users/domain/entities/user.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace users {

// Reads let every failure through unchanged; writes raise CustomError (a message for the user) or
// net::PlainFailure (the caller shows its own text).
class UserDatasource
{
public:
    virtual ~UserDatasource() = default;
    virtual QCoro::Task<QList<User>> getUsers(QString token) = 0;
    virtual QCoro::Task<User> getUser(QString token, qint64 id) = 0;
    virtual QCoro::Task<void> crateUser(UserBody user, QString token) = 0;
    virtual QCoro::Task<User> updateUser(UserBody user, QString token) = 0;
    virtual QCoro::Task<void> deleteUser(QString token, qint64 id) = 0;
};

} // namespace users
