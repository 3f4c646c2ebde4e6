#pragma once

#include <QString>

#include <stdexcept>

namespace users {

// A failed user administration call turned into the exact message to show the user. Distinct from
// auth::CustomError: each feature's holders catch only their own.
class CustomError : public std::runtime_error
{
public:
    explicit CustomError(QString detail)
        : std::runtime_error("server error translated for the user")
        , detail(std::move(detail))
    { }
    QString detail;
};

} // namespace users
