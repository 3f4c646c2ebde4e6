/*
 * Checks the validation rules of the form inputs. Each input is built either dirty from a string
 * or pure. It reports an optional error and an optional user-facing message, and allValid combines
 * several inputs. Password is table-driven against its length bound and blank rule, while the
 * other inputs are checked only for the required rule. Pure inputs are shown to be invalid yet
 * silent.
 */
#include "features/shared/inputs/email.h"
#include "features/shared/inputs/name.h"
#include "features/shared/inputs/password.h"
#include "features/shared/inputs/rfc.h"
#include "features/shared/inputs/role.h"
#include "features/shared/inputs/user.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using namespace inputs;

// Expected user-facing texts, compared verbatim against errorMessage().
const QString required = u"El campo es requerido"_s;
const QString tooLong = u"El campo no debe ser mayor a 8 caracteres"_s;

TEST(FormInputs, PasswordRules)
{
    struct Case
    {
        QString value;
        // nullopt means the value is expected to pass validation.
        std::optional<PasswordError> error;
    };
    const Case cases[] = {
        {u""_s, PasswordError::empty},
        {u"            "_s, PasswordError::empty}, // blank beats length
        {u"a"_s, std::nullopt},
        {u"123456789"_s, std::nullopt},
        {u"1234567890"_s, std::nullopt}, // the bound is 10
        {u"12345678901"_s, PasswordError::length},
        {u" 234567890 "_s, PasswordError::length}, // counted untrimmed
        {u"ññññññññññ"_s, std::nullopt},
    };
    for (const auto &c : cases) {
        const auto p = Password::dirty(c.value);
        EXPECT_EQ(p.error(), c.error) << c.value.toStdString();
        EXPECT_EQ(p.value(), c.value) << "values are never trimmed";
    }
    EXPECT_EQ(Password::dirty(u"12345678901"_s).errorMessage(), tooLong);
    // A single space counts as blank, so it reports the required text rather than a length error.
    EXPECT_EQ(Password::dirty(u" "_s).errorMessage(), required);
}

TEST(FormInputs, RequiredTextInputsAndPurity)
{
    EXPECT_TRUE(Email::dirty(u"a"_s).isValid()) << "no format check";
    EXPECT_TRUE(Rfc::dirty(u"x"_s).isValid());
    EXPECT_TRUE(Role::dirty(u"cualquiera"_s).isValid());
    EXPECT_EQ(Usuario::dirty(u""_s).errorMessage(), required);
    EXPECT_EQ(Name::dirty(u"  \t"_s).errorMessage(), required);

    const auto pureName = Name::pure();
    EXPECT_FALSE(pureName.isValid());
    EXPECT_EQ(pureName.errorMessage(), std::nullopt) << "pure inputs show nothing";
    // One pure input is enough to make allValid false, even though the other input passes.
    EXPECT_FALSE(allValid(pureName, Email::dirty(u"x"_s)));
    EXPECT_TRUE(allValid(Name::dirty(u" Ana "_s), Email::dirty(u"x"_s)));
}

} // namespace
