/*
 * Strict typed readers over QJsonObject that throw MappingError naming the key, plus a byte-level
 * pass run before parsing that wraps every number literal with a fraction or exponent in a one-key
 * marker object. After QJsonDocument parses the marked bytes, `fractional` unwraps a marker, while
 * `integer` and `string` refuse it because it is an object. `integer` tells integer literals from
 * doubles by the variant type QJsonValue reports.
 */
#include "core/net/json_read.h"

#include <QVariant>

namespace net::json {

namespace {
const QString markerKey = QString(QChar(u'\0')) + QStringLiteral("fraction");
constexpr QByteArrayView markerOpen = R"({"\u0000fraction":)";

[[noreturn]] void fail(const QString &key, const char *what)
{
    throw MappingError(
        QStringLiteral("\"%1\" %2").arg(key, QString::fromLatin1(what)).toStdString());
}

// Missing and null are checked before any type check, so the message says which of the two it was.
QJsonValue present(const QJsonObject &object, const QString &key)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        fail(key, "is missing");
    if (it->isNull())
        fail(key, "is null");
    return *it;
}
} // namespace

QString string(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = present(object, key);
    if (!v.isString())
        fail(key, "is not text");
    return v.toString();
}

qint64 integer(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = present(object, key);
    // QJsonDocument keeps integer literals as 64-bit integers and anything with a fraction or
    // exponent as a double; the variant type tells them apart.
    if (!v.isDouble() || v.toVariant().typeId() != QMetaType::LongLong)
        fail(key, "is not an integer");
    return v.toInteger();
}

double fractional(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = present(object, key);
    if (!isFractionalMarker(v))
        fail(key, "is not a number with a fraction");
    return v.toObject().value(markerKey).toDouble();
}

bool isFractionalMarker(const QJsonValue &value)
{
    if (!value.isObject())
        return false;
    const QJsonObject o = value.toObject();
    // A marker has exactly one key, holding a number; an object with extra keys is not treated as
    // one.
    return o.size() == 1 && o.value(markerKey).isDouble();
}

QByteArray markFractionalNumbers(const QByteArray &json)
{
    QByteArray out;
    out.reserve(json.size() + 16);
    bool inString = false;
    for (qsizetype i = 0; i < json.size();) {
        const char c = json[i];
        if (inString) {
            out += c;
            // An escaped character is copied along with its backslash, so \" does not end the
            // string; a backslash as the last byte is copied alone.
            if (c == '\\' && i + 1 < json.size()) {
                out += json[i + 1];
                i += 2;
                continue;
            }
            if (c == '"')
                inString = false;
            ++i;
            continue;
        }
        if (c == '"') {
            inString = true;
            out += c;
            ++i;
            continue;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            qsizetype end = i + 1;
            bool fraction = false;
            while (end < json.size()) {
                const char d = json[end];
                if (d == '.' || d == 'e' || d == 'E')
                    fraction = true;
                else if (!(d == '+' || d == '-' || (d >= '0' && d <= '9')))
                    break;
                ++end;
            }
            const QByteArrayView literal(json.constData() + i, end - i);
            if (fraction) {
                out += markerOpen;
                out += literal;
                out += '}';
            } else {
                // Integer literals pass through unchanged.
                out += literal;
            }
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

QJsonObject object(const QJsonValue &value)
{
    if (!value.isObject())
        throw MappingError("the value is not a JSON object");
    return value.toObject();
}

} // namespace net::json
