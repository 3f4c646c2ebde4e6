#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace users {

// A portal account as the administration endpoints return it. No equality on purpose: the edit
// form is keyed by the object itself (see update_user_form_provider.h).
struct User
{
    qint64 id = 0;
    QString email;
    QString nombre;
    QString role;
};

// A request body: text values under keys sent in exactly this order.
using UserBody = QList<std::pair<QString, QString>>;

} // namespace users
