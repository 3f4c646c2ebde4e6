#pragma once

#include <QString>

namespace auth {

// The signed-in user, as the login call returns it.
struct User
{
    qint64 idUsuario = 0;
    QString email;
    QString nombre;
    QString fechaAlta;
    QString fechaMod;
    QString role;
    QString token;
    QString razon;
    QString rfc;

    friend bool operator==(const User &, const User &) = default;
};

} // namespace auth
