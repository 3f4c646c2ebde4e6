#pragma once

#include "core/net/http_error.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace net::json {

// QJsonDocument turns 250.0 into the integer 250, so the difference between an integer literal and
// a number written with a fraction or exponent is lost. Before parsing, every number literal with
// a fraction or exponent is wrapped in a one-key marker object; `fractional` unwraps it, and every
// other reader refuses it, just as it would refuse any other wrong type.
[[nodiscard]] QByteArray markFractionalNumbers(const QByteArray &json);
[[nodiscard]] bool isFractionalMarker(const QJsonValue &value);

// Strict readers for mappers: a missing key, null or another JSON type is a MappingError.
[[nodiscard]] QString string(const QJsonObject &object, const QString &key);
[[nodiscard]] qint64 integer(const QJsonObject &object, const QString &key);
// A number written with a fraction or an exponent (250.0, 2.5e2) in a body parsed after
// markFractionalNumbers; an integer literal is refused.
[[nodiscard]] double fractional(const QJsonObject &object, const QString &key);
[[nodiscard]] QJsonObject object(const QJsonValue &value);

} // namespace net::json
