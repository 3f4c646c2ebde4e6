#pragma once

#include <QString>

#include <stdexcept>

namespace auth {

// A failed call turned into the exact message to show the user.
class CustomError : public std::runtime_error
{
public:
    explicit CustomError(QString detail)
        : std::runtime_error("server error translated for the user")
        , detail(std::move(detail))
    { }
    QString detail;
};

} // namespace auth
