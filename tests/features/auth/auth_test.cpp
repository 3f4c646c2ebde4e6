/*
 * Exercises the login path against a local fake HTTP portal: the repository that maps the login
 * answer into a user, and the notifier that turns each outcome into an auth state plus stored
 * keys. Tests wire the real datasource, repository and HTTP client to the portal's base URL and
 * script the portal's reply per case. The `await` helper runs each coroutine to completion. The
 * notifier fixture records every emitted state through a subscription, so a test can wait for a
 * new state before checking the state and the preferences. `IsolatedPreferences` gives each test
 * its own key-value store to inspect.
 */
#include "core/net/api_config.h"
#include "core/net/http_error.h"
#include "features/auth/infrastructure/datasources/auth_datasource_impl.h"
#include "features/auth/infrastructure/errors/auth_errors.h"
#include "features/auth/infrastructure/repositories/auth_repository_impl.h"
#include "features/auth/presentation/providers/auth_provider.h"
#include "features/shared/infrastructure/services/key_value_storage_service_impl.h"
#include "support/core/await.h"
#include "support/core/fake_portal.h"
#include "support/core/isolated_preferences.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using namespace testsupport;

// Builds a complete nine-key login answer. A non-empty override is appended as one more member
// before the closing brace, so `"rfc":null` produces a body with two `rfc` keys, and the later one
// wins.
QByteArray loginAnswer(const QByteArray &override = {})
{
    QByteArray body
        = R"({"idUsuario":7,"email":"ana@x.mx","nombre":"Ana","fecha_alta":"2024-01-01",)"
          R"("fecha_mod":"2024-02-01","role":"admin","token":"tok","razon":"ACME","rfc":"AAA010101AA1")";
    // Without this check an empty override would leave a trailing comma, which is invalid JSON.
    if (!override.isEmpty())
        body += "," + override;
    return body + "}";
}

// Only an answer with all nine keys, each of the exact JSON type, signs in, and extra keys are
// ignored. Anything else raises `PlainFailure`, and so does a 400 reply.
TEST(LoginService, MapperIsStrictAboutTheNineKeys)
{
    FakePortal portal;
    auth::AuthRepositoryImpl repository(std::make_shared<auth::AuthDatasourceImpl>(
        std::make_shared<net::HttpClient>(portal.baseUrl())));
    struct Case
    {
        const char *name;
        QByteArray body;
        bool signsIn;
    };
    // Later duplicate keys win in QJsonDocument, which lets each case replace one key.
    const Case cases[] = {
        {"complete", loginAnswer(), true},
        {"extra keys", loginAnswer(R"("extra":[1,2])"), true},
        {"idUsuario as text", loginAnswer(R"("idUsuario":"7")"), false},
        {"idUsuario with fraction", loginAnswer(R"("idUsuario":7.0)"), false},
        {"rfc null", loginAnswer(R"("rfc":null)"), false},
        {"token a number", loginAnswer(R"("token":5)"), false},
        {"missing email",
         R"({"idUsuario":7,"nombre":"Ana","fecha_alta":"","fecha_mod":"","role":"user","token":"t","razon":"","rfc":""})",
         false},
        {"an array", "[]", false},
    };
    for (const auto &c : cases) {
        // Registering the route again replaces the previous case's reply.
        portal.on("POST", "/login/velmoranes", FakeReply::json(200, c.body));
        if (c.signsIn) {
            const auto user = await(repository.login(u"ana@x.mx"_s, u"pw"_s));
            EXPECT_EQ(user.token, u"tok"_s) << c.name;
            EXPECT_EQ(user.razon, u"ACME"_s) << c.name;
        } else {
            // The credentials differ from the success branch, but the portal answers the route
            // regardless of what is sent.
            EXPECT_THROW(await(repository.login(u"a"_s, u"b"_s)), net::PlainFailure) << c.name;
        }
    }
    // At repository level a 400 gets no translation of its own, so it surfaces as the same
    // `PlainFailure` as a malformed body.
    portal.on("POST", "/login/velmoranes", FakeReply::json(400, R"({"detail":"x"})"));
    EXPECT_THROW(await(repository.login(u"a"_s, u"b"_s)), net::PlainFailure)
        << "the login does not handle 400";
}

// Members initialise in declaration order. `portal` must precede `notifier`, which reads its base
// URL, and `seen` must precede `sub`, whose listener appends to it. `sub` is destroyed first,
// which stops callbacks before `seen` goes away.
class AuthNotifierTest : public ::testing::Test
{
protected:
    IsolatedPreferences prefs;
    FakePortal portal;
    std::shared_ptr<auth::AuthNotifier> notifier = std::make_shared<auth::AuthNotifier>(
        std::make_shared<auth::AuthRepositoryImpl>(std::make_shared<auth::AuthDatasourceImpl>(
            std::make_shared<net::HttpClient>(portal.baseUrl()))),
        std::make_shared<shared::KeyValueStorageServiceImpl>());
    std::vector<auth::AuthState> seen;
    state::Subscription sub
        = notifier->listen([this](const auth::AuthState &s) { seen.push_back(s); });

    // `loginUser` can finish before the resulting state is delivered, so this pumps events until
    // at least one new state has been recorded. It fails the test if none arrives.
    void attempt()
    {
        // Counting from the current size, not from zero, lets one test call `attempt` repeatedly.
        const auto before = seen.size();
        await(notifier->loginUser(u"ana@x.mx"_s, u"pw"_s));
        ASSERT_TRUE(spinUntil([&] { return seen.size() > before; }));
    }
};

TEST_F(AuthNotifierTest, SuccessStoresTheSessionAfterTheSignInPause)
{
    portal.on("POST", "/login/velmoranes", FakeReply::json(200, loginAnswer()));
    QElapsedTimer clock;
    clock.start();
    attempt();
    // The timer spans the whole attempt, so this shows the pause elapses before the final state is
    // delivered.
    EXPECT_GE(clock.elapsed(), auth::AuthNotifier::loginPauseMs);
    const auto &s = notifier->state();
    EXPECT_EQ(s.authStatus, auth::AuthStatus::authenticated);
    EXPECT_EQ(s.role, u"admin"_s);
    EXPECT_EQ(s.razonSocial, u"ACME"_s);
    EXPECT_EQ(s.rfc, u"AAA010101AA1"_s);
    // The stored `name` key holds the `razon` value, not `nombre`.
    EXPECT_EQ(prefs.stored(u"token"_s), u"tok"_s);
    EXPECT_EQ(prefs.stored(u"role"_s), u"admin"_s);
    EXPECT_EQ(prefs.stored(u"name"_s), u"ACME"_s);

    // Logout drops the status and removes the stored keys, but it leaves the profile fields in the
    // state and the error message empty.
    await(notifier->logout());
    EXPECT_EQ(notifier->state().authStatus, auth::AuthStatus::notAuthenticated);
    EXPECT_EQ(notifier->state().role, u"admin"_s) << "the profile stays in the state";
    EXPECT_EQ(notifier->state().errorMessage, QString());
    EXPECT_EQ(prefs.stored(u"token"_s), std::nullopt);
    EXPECT_EQ(prefs.stored(u"name"_s), std::nullopt);
}

TEST_F(AuthNotifierTest, FailuresBecomeMessagesAndClearTheStore)
{
    struct Case
    {
        FakeReply reply;
        QString message;
    };
    // A 401 uses the server's detail when present and a fixed text otherwise. A connection dropped
    // after the headers gives the network message. A 500 and a 200 with a null `rfc` both give the
    // uncontrolled-error text.
    const Case cases[] = {
        {FakeReply::json(401, R"({"detail":"Usuario inactivo"})"), u"Usuario inactivo"_s},
        {FakeReply::json(401, "{}"), u"Credenciales Incorrectas"_s},
        {FakeReply::dropAfterHeaders(), u"Revisa tu conexion a la red"_s},
        {FakeReply::json(500, "{}"), u"Error No Controlado"_s},
        {FakeReply::json(200, loginAnswer(R"("rfc":null)")), u"Error No Controlado"_s},
    };
    for (const auto &c : cases) {
        // A stale token is written before each attempt, so the check below proves the failure
        // removed it rather than that it never existed.
        await(shared::KeyValueStorageServiceImpl().setKeyValue<QString>(u"token"_s, u"old"_s));
        portal.on("POST", "/login/velmoranes", c.reply);
        attempt();
        EXPECT_EQ(notifier->state().authStatus, auth::AuthStatus::notAuthenticated);
        EXPECT_EQ(notifier->state().errorMessage, c.message);
        EXPECT_EQ(prefs.stored(u"token"_s), std::nullopt) << "a failed attempt clears the store";
    }
    // The last case's reply is still registered, so this repeats an identical failure. It must
    // still emit a fresh state rather than be merged with the previous one.
    const auto before = seen.size();
    attempt();
    EXPECT_EQ(seen.size(), before + 1) << "the same failure again is a new record";
}

TEST_F(AuthNotifierTest, UnreachableServerIsAnUncontrolledError)
{
    // A loopback address on port 1 gives the client no server to reach. A separate notifier is
    // needed because the fixture's notifier is bound to the portal.
    auto offline = std::make_shared<auth::AuthNotifier>(
        std::make_shared<auth::AuthRepositoryImpl>(std::make_shared<auth::AuthDatasourceImpl>(
            std::make_shared<net::HttpClient>(QUrl(u"http://127.0.0.1:1/"_s)))),
        std::make_shared<shared::KeyValueStorageServiceImpl>());
    await(offline->loginUser(u"a"_s, u"b"_s));
    // This notifier has no subscription, so the test waits for the status to leave `checking`
    // instead of watching `seen`.
    ASSERT_TRUE(
        spinUntil([&] { return offline->state().authStatus != auth::AuthStatus::checking; }));
    EXPECT_EQ(offline->state().errorMessage, u"Error No Controlado"_s);
}

} // namespace
