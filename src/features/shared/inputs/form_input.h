/*
 * Base for form inputs using the curiously recurring template pattern. Derived supplies a static
 * validator that returns an optional error and a static messageFor that turns the error into text,
 * and FormInput pairs them with a value and a pure flag. Screens build inputs with pure() and
 * dirty(), call isValid() to decide whether to submit, and call errorMessage() to show text only
 * once the user has edited. A macro stamps out the common required-text variant.
 */
#pragma once

#include <QString>

#include <optional>

namespace inputs {

// A validated text value: pure (untouched, always "") or dirty (edited). The displayed error is
// the validator's verdict once the input is dirty.
template<class Derived, class ErrorT> class FormInput
{
public:
    using Error = ErrorT;

    // Reaches Derived's private constructor through the friend declaration that each derived class
    // makes.
    [[nodiscard]] static Derived pure() { return Derived(QString(), true); }
    [[nodiscard]] static Derived dirty(QString value) { return Derived(std::move(value), false); }

    [[nodiscard]] const QString &value() const { return m_value; }
    [[nodiscard]] bool isPure() const { return m_pure; }
    // Recomputed from the current value on every call; nothing is cached.
    [[nodiscard]] std::optional<ErrorT> error() const { return Derived::validator(m_value); }
    // Ignores the pure flag, unlike displayError.
    [[nodiscard]] bool isValid() const { return !error().has_value(); }
    [[nodiscard]] std::optional<ErrorT> displayError() const
    {
        // Hides the error until the input is dirty, so a pure blank input is invalid yet shows no
        // message.
        return m_pure ? std::nullopt : error();
    }
    [[nodiscard]] std::optional<QString> errorMessage() const
    {
        const auto e = displayError();
        return e ? std::optional<QString>(Derived::messageFor(*e)) : std::nullopt;
    }

    // Compares both the value and the pure flag, so pure() and dirty("") differ even though both
    // hold empty text.
    friend bool operator==(const FormInput &, const FormInput &) = default;

protected:
    FormInput(QString value, bool pure)
        : m_value(std::move(value))
        , m_pure(pure)
    { }

    // Whitespace-only text counts as blank, so "  " fails a required input.
    [[nodiscard]] static bool isBlank(const QString &value) { return value.trimmed().isEmpty(); }
    [[nodiscard]] static QString requiredMessage()
    {
        return QStringLiteral("El campo es requerido");
    }

private:
    QString m_value;
    bool m_pure;
};

// A form is valid when every input is, pure or not.
template<class... Inputs> [[nodiscard]] bool allValid(const Inputs &...inputs)
{
    // A fold over every input; with no inputs it yields true.
    return (inputs.isValid() && ...);
}

// The five inputs that only require some non-blank text share one shape.
#define PORTAL_REQUIRED_TEXT_INPUT(ClassName, ErrorName)                                           \
    enum class ErrorName { empty };                                                                \
    class ClassName : public FormInput<ClassName, ErrorName>                                       \
    {                                                                                              \
    public:                                                                                        \
        ClassName()                                                                                \
            : FormInput(QString(), true)                                                           \
        { }                                                                                        \
        [[nodiscard]] static std::optional<ErrorName> validator(const QString &value)              \
        {                                                                                          \
            return isBlank(value) ? std::optional(ErrorName::empty) : std::nullopt;                \
        }                                                                                          \
        [[nodiscard]] static QString messageFor(ErrorName) { return requiredMessage(); }           \
                                                                                                   \
    private:                                                                                       \
        friend class FormInput<ClassName, ErrorName>;                                              \
        ClassName(QString value, bool pure)                                                        \
            : FormInput(std::move(value), pure)                                                    \
        { }                                                                                        \
    };

} // namespace inputs
