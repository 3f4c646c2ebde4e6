/*
 * Exercises the login screen through the full app against a fake portal. It covers validation
 * before and after the first attempt, snack-bar messages for each kind of failed reply, what a
 * successful sign-in sends and stores, and closing the window mid-request. LoginScreenTest builds
 * its harness as a member initializer, so each test starts on the login screen with isolated
 * preferences. Tests that need another server address or earlier stored values replace the harness
 * themselves. Helpers find fields and the Entrar button by their labels and type into the line
 * edits with QTest.
 */
#include "features/auth/presentation/providers/auth_provider.h"
#include "features/shared/infrastructure/services/key_value_storage_service_impl.h"
#include "features/shared/widgets/custom_text_form_field.h"
#include "support/core/await.h"
#include "support/core/fake_portal.h"
#include "support/core/isolated_preferences.h"
#include "support/ui/app_harness.h"
#include "support/ui/ui_helpers.h"
#include "ui/snack_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using namespace testsupport;
using shared::CustomTextFormField;

// The successful login body. The success test checks that its token and role are stored and that
// the stored name comes from its razon value.
const QByteArray okAnswer
    = R"({"idUsuario":3,"email":"ana@x.mx","nombre":"Ana","fecha_alta":"2024-01-01","fecha_mod":"2024-01-02","role":"user","token":"tok-771","razon":"ACME","rfc":"AAA010101AA1"})";

class LoginScreenTest : public ::testing::Test
{
protected:
    IsolatedPreferences prefs;
    FakePortal portal;
    // Initialized after prefs and portal, whose base URL it needs, because members are built in
    // declaration order.
    std::unique_ptr<AppHarness> harness = std::make_unique<AppHarness>(portal.baseUrl());

    CustomTextFormField *userField()
    {
        return findField<CustomTextFormField>(harness->page(), u"Correo electronico"_s);
    }
    CustomTextFormField *passwordField()
    {
        return findField<CustomTextFormField>(harness->page(), u"Contraseña"_s);
    }
    QAbstractButton *entrar() { return findButton(harness->page(), u"Entrar"_s); }

    void type(CustomTextFormField *field, const QString &text)
    {
        // An ASSERT failure only returns from this helper; the caller's next steps still run.
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field->lineEdit(), text);
    }
    void signIn(const QString &user, const QString &password)
    {
        type(userField(), user);
        type(passwordField(), password);
        click(entrar());
    }
    bool waitForSnackBar(const QString &text)
    {
        // Waits for an exact match of the snack bar's text, up to a 5000 limit.
        return spinUntil([&] { return harness->snackBarMessage() == text; }, 5000);
    }
};

TEST_F(LoginScreenTest, EmptySubmitShowsRequiredUnderBothFieldsAndSendsNothing)
{
    ASSERT_NE(userField(), nullptr);
    EXPECT_FALSE(hasVisibleText(harness->page(), u"El campo es requerido"_s))
        << "no message before the first attempt";
    click(entrar());
    // A short spin gives the validation messages time to show before they are read.
    spinFor(50);
    EXPECT_EQ(userField()->errorMessage(), u"El campo es requerido"_s);
    EXPECT_EQ(passwordField()->errorMessage(), u"El campo es requerido"_s);
    EXPECT_TRUE(hasVisibleText(harness->page(), u"El campo es requerido"_s));
    EXPECT_EQ(portal.requestCount(), 0);

    // Eleven characters exceed the 8-character limit named in the expected message.
    type(passwordField(), u"12345678901"_s);
    EXPECT_EQ(passwordField()->errorMessage(), u"El campo no debe ser mayor a 8 caracteres"_s)
        << "after the first attempt messages follow every keystroke";
}

TEST_F(LoginScreenTest, FailedAttemptsShowTheirMessageInASnackBar)
{
    struct Case
    {
        FakeReply reply;
        QString message;
    };
    // The newline in the markup case is expected as a space. The 10 MiB detail is expected cut to
    // its first 300 characters plus an ellipsis. A connection dropped after the headers is
    // expected to give the network message.
    const Case cases[] = {
        {FakeReply::json(401, R"({"detail":"Usuario o contraseña inválidos"})"),
         u"Usuario o contraseña inválidos"_s},
        {FakeReply::json(401, "{}"), u"Credenciales Incorrectas"_s},
        // A server's text is shown as the characters it is made of, in one paragraph.
        {FakeReply::json(401, R"({"detail":"<h1 style='color:red'>Alto</h1>\n<a href='x'>y</a>"})"),
         u"<h1 style='color:red'>Alto</h1> <a href='x'>y</a>"_s},
        {FakeReply::json(401, "{\"detail\":\"" + QByteArray(10 * 1024 * 1024, 'x') + "\"}"),
         QString(300, u'x') + QChar(0x2026)},
        {FakeReply::dropAfterHeaders(), u"Revisa tu conexion a la red"_s},
    };
    type(userField(), u"ana@x.mx"_s);
    type(passwordField(), u"pw"_s);
    for (const auto &c : cases) {
        // Sets this case's login reply. Hiding the current snack bar first keeps the previous
        // case's message from satisfying the wait.
        portal.on("POST", "/login/velmoranes", c.reply);
        harness->app().snackBars()->hideCurrent();
        click(entrar());
        EXPECT_TRUE(waitForSnackBar(c.message)) << c.message.left(80).toStdString();
        // Every label in the snack-bar host must use plain text, so a server's markup is never
        // rendered.
        for (auto *label : harness->app().snackBars()->findChildren<QLabel *>())
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(harness->location(), u"/login"_s);
    }
    EXPECT_EQ(userField()->text(), u"ana@x.mx"_s) << "texts are kept after a failure";

    // The last case's dropped-connection reply is still set, so this attempt repeats the same
    // message; only the shown count can prove it appeared again.
    const int shown = harness->app().snackBars()->shownCount();
    click(entrar());
    ASSERT_TRUE(spinUntil([&] { return harness->app().snackBars()->shownCount() == shown + 1; }));
    EXPECT_EQ(harness->snackBarMessage(), u"Revisa tu conexion a la red"_s)
        << "the same message again is shown again";
}

TEST_F(LoginScreenTest, UnreachableServerShowsUncontrolledError)
{
    // The old window goes first; the new one points at loopback port 1 instead of the fake portal.
    harness.reset();
    harness = std::make_unique<AppHarness>(QUrl(u"http://127.0.0.1:1/"_s));
    signIn(u"ana@x.mx"_s, u"pw"_s);
    EXPECT_TRUE(waitForSnackBar(u"Error No Controlado"_s));
}

TEST_F(LoginScreenTest, SuccessSendsExactlyWhatWasTypedStoresTheSessionAndGoesHome)
{
    FakeReply answer = FakeReply::json(200, okAnswer);
    // The 300 ms delay keeps the request in flight past the 50 ms spin, so the disabled button can
    // be observed.
    answer.delayMs = 300;
    portal.on("POST", "/login/velmoranes", answer);
    signIn(u"  ana@x.mx "_s, u"a b c"_s);
    spinFor(50);
    ASSERT_NE(entrar(), nullptr);
    EXPECT_FALSE(entrar()->isEnabled()) << "disabled while posting";

    ASSERT_TRUE(spinUntil([&] { return harness->location() == u"/home"_s; }));
    ASSERT_EQ(portal.requestCount(), 1);
    const auto &request = portal.requests().first();
    EXPECT_EQ(request.target, "/login/velmoranes");
    // The fields are sent exactly as typed, with no trimming of the surrounding blanks.
    EXPECT_EQ(request.formField("username"), "  ana@x.mx ");
    EXPECT_EQ(request.formField("password"), "a b c");
    EXPECT_TRUE(request.header("authorization").isNull());
    EXPECT_EQ(prefs.stored(u"token"_s), u"tok-771"_s);
    EXPECT_EQ(prefs.stored(u"role"_s), u"user"_s);
    EXPECT_EQ(prefs.stored(u"name"_s), u"ACME"_s);
    // Reopens the preferences, so the stored settings file is what gets searched for the token.
    prefs.restart();
    EXPECT_FALSE(prefs.settingsFileBytes().contains("tok-771"))
        << "the token never reaches the settings file";
}

TEST_F(LoginScreenTest, ClosingTheScreenDuringASignInIsSafe)
{
    FakeReply answer = FakeReply::json(401, R"({"detail":"tarde"})");
    answer.delayMs = 200;
    portal.on("POST", "/login/velmoranes", answer);
    signIn(u"ana@x.mx"_s, u"pw"_s);
    harness.reset(); // the window and its screens go while the request is in flight
    // Outlasts the 200 ms delay, so the reply arrives after the window is gone. The test passes if
    // nothing fails and the single request was sent.
    spinFor(1200);
    EXPECT_EQ(portal.requestCount(), 1);
}

} // namespace

namespace {

TEST_F(LoginScreenTest, AStoredSessionNeitherSignsInNorSendsAnythingBeforeEntrar)
{
    // What an earlier run left behind; this run still starts at the login screen.
    await(shared::KeyValueStorageServiceImpl().setKeyValue<QString>(u"token"_s, u"tok-old"_s));
    await(shared::KeyValueStorageServiceImpl().setKeyValue<QString>(u"role"_s, u"admin"_s));
    // The new harness starts after the values are stored, so it sees them at startup.
    harness = std::make_unique<AppHarness>(portal.baseUrl());
    spinFor(200);
    EXPECT_EQ(harness->location(), u"/login"_s);
    EXPECT_EQ(portal.requestCount(), 0);
}

TEST_F(LoginScreenTest, BlanksBeforeTheFirstAttemptShowNothingAndEntrarComesBack)
{
    // Blanks typed before any attempt leave both fields with no error message at all (nullopt).
    type(userField(), u"   "_s);
    type(passwordField(), u"  "_s);
    spinFor(50);
    EXPECT_EQ(userField()->errorMessage(), std::nullopt) << "no message before the first attempt";
    EXPECT_EQ(passwordField()->errorMessage(), std::nullopt);

    FakeReply slow = FakeReply::json(401, R"({"detail":"No"})");
    slow.delayMs = 200;
    portal.on("POST", "/login/velmoranes", slow);
    // Clears the blanks so signIn types into empty fields.
    userField()->lineEdit()->clear();
    passwordField()->lineEdit()->clear();
    signIn(u"ana@x.mx"_s, u"pw"_s);
    // Checked right after the click, with no spin, while the 200 ms reply is still pending.
    EXPECT_FALSE(entrar()->isEnabled()) << "disabled while the attempt runs";
    EXPECT_TRUE(waitForSnackBar(u"No"_s));
    EXPECT_TRUE(spinUntil([&] { return entrar()->isEnabled(); })) << "enabled again afterwards";
}

} // namespace
