#pragma once

#include <QString>

namespace fichas {

// A technical sheet: its file name on the server and the name of its preview picture.
struct Ficha
{
    QString nombre;
    QString preview;
    friend bool operator==(const Ficha &, const Ficha &) = default;
};

} // namespace fichas
