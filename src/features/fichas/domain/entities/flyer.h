#pragma once

#include <QString>

namespace fichas {

// A promotional flyer: its file name on the server and the name of its preview picture.
struct Flyer
{
    QString nombre;
    QString preview;
    friend bool operator==(const Flyer &, const Flyer &) = default;
};

} // namespace fichas
