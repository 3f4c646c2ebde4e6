// Any answer body through the JSON reading and every mapper: nothing but MappingError and the
// documented failures may come out, and nothing may crash.
#include "core/net/error_translation.h"
#include "core/net/http_error.h"
#include "core/net/json_read.h"
#include "features/auth/infrastructure/mappers/user_mapper.h"
#include "features/fichas/infrastructure/mappers/catalogue_mappers.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

namespace {

void mapEverything(const QJsonValue &value)
{
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    const auto attempt = [](auto &&map) {
        try {
            map();
        } catch (const net::MappingError &) { }
    };
    attempt([&] { (void)auth::UserMapper::userJsonToEntity(object); });
    attempt([&] { (void)fichas::FichaMapper::fichaJsontoEntity(object); });
    attempt([&] { (void)fichas::ImagenMapper::imagenJsonToEntity(object); });
    attempt([&] { (void)fichas::FlyerMapper::flyerJsonToEntity(object); });
    attempt([&] { (void)fichas::FacturaMapper::facturaJsontoEntity(object); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    // As the HTTP client decodes an answer marked as JSON.
    QJsonParseError error {};
    const auto doc
        = QJsonDocument::fromJson("[" + net::json::markFractionalNumbers(body) + "]", &error);
    if (error.error == QJsonParseError::NoError && doc.isArray() && doc.array().size() == 1) {
        const QJsonValue value = doc.array().first();
        mapEverything(value);
        if (value.isArray())
            for (const QJsonValue &item : value.toArray())
                mapEverything(item);
    }
    // As the server error translation reads a "detail".
    try {
        (void)net::detailOf(body);
    } catch (const net::PlainFailure &) {
    } catch (const net::MalformedJsonBody &) { }
    return 0;
}
