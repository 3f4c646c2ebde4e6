/*
 * Declares the password input, which is required like the other inputs and also limited in length,
 * with each failure mapped to its own message.
 */
#pragma once

#include "features/shared/inputs/form_input.h"

#include <QList>

namespace inputs {

enum class PasswordError { empty, length };

class Password : public FormInput<Password, PasswordError>
{
public:
    static constexpr int maxLength = 10;

    // The public default is the pure, empty state.
    Password()
        : FormInput(QString(), true)
    { }

    // Blankness is checked before length, so whitespace-only text reports empty; length counts
    // code points, so an emoji counts as one.
    [[nodiscard]] static std::optional<PasswordError> validator(const QString &value)
    {
        if (isBlank(value))
            return PasswordError::empty;
        // Counted on the value as typed. The message names 8, the portal's bound is 10.
        if (value.toUcs4().size() > maxLength)
            return PasswordError::length;
        return std::nullopt;
    }

    [[nodiscard]] static QString messageFor(PasswordError e)
    {
        return e == PasswordError::empty
            ? requiredMessage()
            : QStringLiteral("El campo no debe ser mayor a 8 caracteres");
    }

private:
    friend class FormInput<Password, PasswordError>;
    Password(QString value, bool pure)
        : FormInput(std::move(value), pure)
    { }
};

} // namespace inputs
