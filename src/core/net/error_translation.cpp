/*
 * Extracts the "detail" text from a server's JSON error answer and sorts what can go wrong into
 * exception kinds. A body that does not decode raises MalformedJsonBody, which
 * translateServerError shows as the connection message. Other wrong shapes raise PlainFailure.
 */
#include "core/net/error_translation.h"

#include <QJsonParseError>

namespace net {

std::optional<QString> detailOf(const QByteArray &body)
{
    if (body.trimmed().isEmpty())
        throw PlainFailure("the error answer has no body");
    QJsonParseError error {};
    const auto doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw MalformedJsonBody("the error answer's JSON does not decode");
    if (!doc.isObject())
        throw PlainFailure("the error answer is not a JSON object");
    const QJsonValue detail = doc.object().value(QStringLiteral("detail"));
    if (detail.isUndefined() || detail.isNull())
        return std::nullopt;
    if (!detail.isString())
        throw PlainFailure("the error answer's detail is not text");
    return detail.toString();
}

} // namespace net
