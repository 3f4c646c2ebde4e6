/*
 * Sign-in contract: login trades a user name and password for a User, delivered through a
 * coroutine task.
 */
#pragma once

#include "features/auth/domain/entities/user.h"

#include <qcoro/qcorotask.h>

namespace auth {

class AuthRepository
{
public:
    virtual ~AuthRepository() = default;
    virtual QCoro::Task<User> login(QString user, QString password) = 0;
};

} // namespace auth
