#pragma once

#include "features/auth/domain/entities/user.h"

#include <QJsonObject>

namespace auth {

class UserMapper
{
public:
    // Strict: all nine keys present and non-null, "idUsuario" an integer, the rest text.
    [[nodiscard]] static User userJsonToEntity(const QJsonObject &json);
};

} // namespace auth
