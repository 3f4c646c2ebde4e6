/*
 * Converts single JSON objects from the server into catalogue entities. The three file entities
 * all read the same "nombre" and "preview" keys. Invoices read five abbreviated server keys, and
 * their total is read as a fractional number.
 */
#include "features/fichas/infrastructure/mappers/catalogue_mappers.h"

#include "core/net/json_read.h"

namespace fichas {

using namespace Qt::StringLiterals;
namespace j = net::json;

Ficha FichaMapper::fichaJsontoEntity(const QJsonObject &json)
{
    return {j::string(json, u"nombre"_s), j::string(json, u"preview"_s)};
}

Imagen ImagenMapper::imagenJsonToEntity(const QJsonObject &json)
{
    return {j::string(json, u"nombre"_s), j::string(json, u"preview"_s)};
}

Flyer FlyerMapper::flyerJsonToEntity(const QJsonObject &json)
{
    return {j::string(json, u"nombre"_s), j::string(json, u"preview"_s)};
}

Factura FacturaMapper::facturaJsontoEntity(const QJsonObject &json)
{
    // The keys are read one after another, so the first missing or mistyped key stops the
    // conversion with its error.
    Factura f;
    f.claveFactura = j::string(json, u"cve_factu"_s);
    f.numeroFactura = j::string(json, u"no_fac"_s);
    f.fechaAlta = j::string(json, u"falta_fac"_s);
    f.totalFactura = j::fractional(json, u"total_fac"_s);
    f.statusFactura = j::string(json, u"status_fac"_s);
    return f;
}

} // namespace fichas
