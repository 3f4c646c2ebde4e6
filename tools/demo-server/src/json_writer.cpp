/*
 * Writes JSON by hand so fields keep their given order and decimals their exact text, using
 * QJsonDocument only to escape strings.
 */
#include "json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace demo {

QByteArray jsonString(const QString &text)
{
    // Let Qt do the escaping, then drop the surrounding brackets.
    const QByteArray array = QJsonDocument(QJsonArray {text}).toJson(QJsonDocument::Compact);
    // Compact output of ["x"] wraps the quoted string in two brackets; dropping the first and last
    // byte leaves it.
    return array.mid(1, array.size() - 2);
}

QByteArray jsonObject(const JsonFields &fields)
{
    QByteArray out = "{";
    bool first = true;
    for (const auto &[key, value] : fields) {
        if (!first)
            out += ',';
        first = false;
        out += jsonString(key);
        out += ':';
        if (const auto *text = std::get_if<QString>(&value))
            out += jsonString(*text);
        else if (const auto *integer = std::get_if<qint64>(&value))
            out += QByteArray::number(*integer);
        else
            out += std::get<Decimal>(value).text.toLatin1();
    }
    out += '}';
    return out;
}

QByteArray jsonArray(const std::vector<JsonFields> &objects)
{
    QByteArray out = "[";
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (i > 0)
            out += ',';
        out += jsonObject(objects[i]);
    }
    out += ']';
    return out;
}

} // namespace demo
