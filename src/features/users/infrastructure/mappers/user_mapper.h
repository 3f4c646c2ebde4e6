#pragma once

#include "features/users/domain/entities/user.h"

#include <QJsonObject>

namespace users {

class UsersMapper
{
public:
    // Strict: all six keys present and non-null, "id" an integer, the other five text. The two
    // dates are checked but not kept.
    [[nodiscard]] static User userJsonToEntity(const QJsonObject &json);
};

} // namespace users
