/*
 * Builds a User from one JSON object through net::json readers. fecha_alta and fecha_mod are read,
 * but their values are discarded.
 */
#include "features/users/infrastructure/mappers/user_mapper.h"

#include "core/net/json_read.h"

namespace users {

using namespace Qt::StringLiterals;

User UsersMapper::userJsonToEntity(const QJsonObject &json)
{
    namespace j = net::json;
    User user;
    user.id = j::integer(json, u"id"_s);
    user.email = j::string(json, u"email"_s);
    user.nombre = j::string(json, u"nombre"_s);
    (void)j::string(json, u"fecha_alta"_s);
    (void)j::string(json, u"fecha_mod"_s);
    user.role = j::string(json, u"role"_s);
    return user;
}

} // namespace users
