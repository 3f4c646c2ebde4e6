#pragma once

#include "core/net/http_client.h"
#include "core/net/http_error.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <exception>
#include <optional>

namespace net {

// Messages of one translating operation.
struct TranslationMessages
{
    QString unauthorized; // 401 without "detail"
    std::optional<QString> badRequest; // set when the operation handles 400
};

inline const QString &connectionMessage()
{
    static const QString text = QStringLiteral("Revisa tu conexion a la red");
    return text;
}

// A body marked as JSON that does not decode: an unreadable answer.
class MalformedJsonBody : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads "detail" from a JSON answer body: the text, none when missing or null. Throws PlainFailure
// when there is no body, it is not a JSON object or "detail" is not text, and MalformedJsonBody
// when it does not decode.
std::optional<QString> detailOf(const QByteArray &body);

// Turns any failure of a translating operation into the feature's CustomErrorT (a message for the
// user) or a PlainFailure (the caller shows its own fixed text). Always throws.
template<class CustomErrorT>
[[noreturn]] void translateServerError(std::exception_ptr failure,
                                       const TranslationMessages &messages)
{
    try {
        std::rethrow_exception(failure);
    } catch (const HttpError &e) {
        const bool handles = e.kind() == HttpError::Kind::status
            && (e.status() == 401 || (e.status() == 400 && messages.badRequest));
        if (handles) {
            // Only an answer the server marked as JSON carries a "detail" to show.
            if (!isJsonType(e.contentType()))
                throw PlainFailure("the error answer is not JSON");
            std::optional<QString> detail;
            try {
                detail = detailOf(e.body());
            } catch (const MalformedJsonBody &) {
                throw CustomErrorT(connectionMessage());
            }
            throw CustomErrorT(
                detail.value_or(e.status() == 401 ? messages.unauthorized : *messages.badRequest));
        }
        if (e.kind() == HttpError::Kind::catchAll)
            throw CustomErrorT(connectionMessage());
        throw PlainFailure(e.what());
    } catch (const CustomErrorT &) {
        throw;
    } catch (const PlainFailure &) {
        throw;
    } catch (const std::exception &e) {
        throw PlainFailure(e.what());
    } catch (...) {
        throw PlainFailure("unknown failure");
    }
}

} // namespace net
