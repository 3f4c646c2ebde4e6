#pragma once

#include <QString>

namespace fichas {

// A product image: its file name on the server and the name of its preview picture.
struct Imagen
{
    QString nombre;
    QString preview;
    friend bool operator==(const Imagen &, const Imagen &) = default;
};

} // namespace fichas
