#pragma once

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

// Reads "detail" from an answer body: the text, none when missing or null; throws PlainFailure
// when the body is not a JSON object or "detail" is not text.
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
            const auto detail = detailOf(e.body());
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
