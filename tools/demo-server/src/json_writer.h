#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <variant>
#include <vector>

namespace demo {

// A decimal that must keep its fraction on the wire ("250.00", never 250): QJsonDocument writes
// whole doubles as integers, and the client rejects integer literals for amounts.
struct Decimal
{
    QString text;
};

using JsonScalar = std::variant<QString, qint64, Decimal>;
using JsonFields = std::vector<std::pair<QString, JsonScalar>>;

[[nodiscard]] QByteArray jsonString(const QString &text);
[[nodiscard]] QByteArray jsonObject(const JsonFields &fields);
[[nodiscard]] QByteArray jsonArray(const std::vector<JsonFields> &objects);

} // namespace demo
