/*
 * An invoice row as the mapper fills it from the server's invoice listing.
 */
#pragma once

#include <QString>

namespace fichas {

struct Factura
{
    QString claveFactura;
    QString numeroFactura;
    QString fechaAlta;
    double totalFactura = 0;
    QString statusFactura;
    friend bool operator==(const Factura &, const Factura &) = default;
};

} // namespace fichas
