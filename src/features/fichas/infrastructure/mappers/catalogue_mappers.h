#pragma once

#include "features/fichas/domain/entities/factura.h"
#include "features/fichas/domain/entities/ficha.h"
#include "features/fichas/domain/entities/flyer.h"
#include "features/fichas/domain/entities/imagen.h"

#include <QJsonObject>

namespace fichas {

// Each conversion reads exactly its keys and throws net::MappingError on a missing key or a value
// of the wrong JSON type (null included).
class FichaMapper
{
public:
    [[nodiscard]] static Ficha fichaJsontoEntity(const QJsonObject &json);
};

class ImagenMapper
{
public:
    [[nodiscard]] static Imagen imagenJsonToEntity(const QJsonObject &json);
};

class FlyerMapper
{
public:
    [[nodiscard]] static Flyer flyerJsonToEntity(const QJsonObject &json);
};

class FacturaMapper
{
public:
    // "total_fac" must be written with a fraction or exponent (250.0); 250 is refused.
    [[nodiscard]] static Factura facturaJsontoEntity(const QJsonObject &json);
};

} // namespace fichas
