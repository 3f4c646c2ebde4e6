#include "features/auth/infrastructure/mappers/user_mapper.h"

#include "core/net/json_read.h"

namespace auth {

using namespace Qt::StringLiterals;

User UserMapper::userJsonToEntity(const QJsonObject &json)
{
    namespace j = net::json;
    User user;
    user.idUsuario = j::integer(json, u"idUsuario"_s);
    user.email = j::string(json, u"email"_s);
    user.nombre = j::string(json, u"nombre"_s);
    user.fechaAlta = j::string(json, u"fecha_alta"_s);
    user.fechaMod = j::string(json, u"fecha_mod"_s);
    user.role = j::string(json, u"role"_s);
    user.token = j::string(json, u"token"_s);
    // The token goes back out in a header: a control character in it would write headers of its
    // own, so such an answer is malformed.
    for (const QChar c : std::as_const(user.token))
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            throw net::MappingError("the token holds a control character");
    user.razon = j::string(json, u"razon"_s);
    user.rfc = j::string(json, u"rfc"_s);
    return user;
}

} // namespace auth
