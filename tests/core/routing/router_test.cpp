/*
 * Tests routing: the signInGuard table, routing::Router matching, its stack and its handling of
 * redirect loops, and the app router wired through a state::ProviderContainer so that auth status
 * changes move it. The fixture reads the router and the auth notifier from one container, and each
 * test drives navigation by setting the auth status.
 */
#include "config/router/app_router.h"
#include "config/router/app_router_notifier.h"
#include "core/routing/router.h"
#include "core/state/provider.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using auth::AuthStatus;

// While checking, the guard never redirects. When signed out, every path but /login goes to
// /login. When signed in, only /login is sent to /home.
TEST(SignInGuard, TableForEveryStatusAndLocation)
{
    struct Case
    {
        AuthStatus status;
        QString path;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {AuthStatus::checking, u"/login"_s, std::nullopt},
        {AuthStatus::checking, u"/home"_s, std::nullopt},
        {AuthStatus::checking, u"/users/42"_s, std::nullopt},
        {AuthStatus::notAuthenticated, u"/login"_s, std::nullopt},
        {AuthStatus::notAuthenticated, u"/home"_s, u"/login"_s},
        {AuthStatus::notAuthenticated, u"/facturas"_s, u"/login"_s},
        {AuthStatus::notAuthenticated, u"/nowhere"_s, u"/login"_s},
        {AuthStatus::authenticated, u"/login"_s, u"/home"_s},
        {AuthStatus::authenticated, u"/home"_s, std::nullopt},
        {AuthStatus::authenticated, u"/carga"_s, std::nullopt},
        {AuthStatus::authenticated, u"/users/7"_s, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(router::signInGuard(c.status, c.path), c.expected)
            << c.path.toStdString() << " status " << int(c.status);
}

// A route captures a path parameter such as the 42 in /users/42, the query is ignored when
// matching, and an extra segment or an unknown path gives no match.
TEST(Router, MatchesPathParametersAndUnknownLocations)
{
    routing::Router r(router::appRoutes(), u"/login"_s);
    const auto m = r.match(u"/users/42"_s);
    EXPECT_EQ(m.routeName, u"update_user_screen"_s);
    EXPECT_EQ(m.param(u"id"_s), u"42"_s);
    EXPECT_EQ(r.match(u"/users"_s).routeName, u"users_screen"_s);
    EXPECT_EQ(r.match(u"/create-user"_s).routeName, u"create_user_screen"_s);
    EXPECT_EQ(r.match(u"/home?x=1"_s).routeName, u"docs_screen"_s);
    EXPECT_FALSE(r.match(u"/users/42/extra"_s).found());
    EXPECT_FALSE(r.match(u"/unknown"_s).found());
}

TEST(Router, PushStacksGoReplacesAndRedirectLoopsStop)
{
    routing::Router r({{u"/a"_s, u"a"_s}, {u"/b"_s, u"b"_s}}, u"/a"_s);
    r.push(u"/b"_s);
    EXPECT_TRUE(r.canPop());
    r.pop();
    EXPECT_EQ(r.location(), u"/a"_s);
    r.push(u"/b"_s);
    // go replaces the whole stack, so after a push and then go there is nothing left to pop.
    r.go(u"/b"_s);
    EXPECT_FALSE(r.canPop());

    // This redirect sends /a to /b and everything else to /a, so it never settles; the router must
    // stop with an error and no matched route.
    routing::Router looping({{u"/a"_s, u"a"_s}, {u"/b"_s, u"b"_s}}, u"/a"_s,
                            [](const routing::Router &, const routing::RouteMatch &m) {
                                return std::optional<QString>(m.path == u"/a"_s ? u"/b"_s
                                                                                : u"/a"_s);
                            });
    EXPECT_FALSE(looping.current().found());
    EXPECT_FALSE(looping.current().error.isEmpty());
}

class AppRouterTest : public ::testing::Test
{
protected:
    // Declared first so it is constructed before router and authNotifier, whose initializers read
    // from it.
    state::ProviderContainer container;
    std::shared_ptr<routing::Router> router = container.read(router::goRouterProvider);
    std::shared_ptr<auth::AuthNotifier> authNotifier = container.read(auth::authProvider);

    void setStatus(AuthStatus status)
    {
        // Changes only the status; copyWith keeps the rest of the auth state.
        authNotifier->setState(authNotifier->state().copyWith(status));
    }
};

TEST_F(AppRouterTest, StartsAtLoginWhileCheckingAndFollowsTheSignInState)
{
    EXPECT_EQ(router->location(), u"/login"_s);
    EXPECT_EQ(container.read(router::goRouterNotifierProvider)->authStatus(), AuthStatus::checking);

    setStatus(AuthStatus::authenticated);
    EXPECT_EQ(router->location(), u"/home"_s);

    // For a signed-in user the guard sends /login back to /home, so the location stays put.
    router->go(u"/login"_s);
    EXPECT_EQ(router->location(), u"/home"_s) << "signed-in users cannot go back to the login";
}

TEST_F(AppRouterTest, SignOutFromAPushedPageDropsTheStack)
{
    setStatus(AuthStatus::authenticated);
    router->push(u"/facturas"_s);
    ASSERT_TRUE(router->canPop());
    // Signing out redirects to /login and clears the pushed page, leaving nothing to pop.
    setStatus(AuthStatus::notAuthenticated);
    EXPECT_EQ(router->location(), u"/login"_s);
    EXPECT_FALSE(router->canPop());
}

TEST_F(AppRouterTest, SameStatusTwiceNotifiesTwiceWithoutMoving)
{
    auto notifier = container.read(router::goRouterNotifierProvider);
    int notifications = 0;
    auto sub = notifier->addListener([&] { ++notifications; });
    int routerChanges = 0;
    auto routerSub = router->addListener([&] { ++routerChanges; });
    setStatus(AuthStatus::notAuthenticated);
    setStatus(AuthStatus::notAuthenticated);
    // The notifier fires on every setState even when the status repeats, while the router, already
    // at /login, reports no change.
    EXPECT_EQ(notifications, 2);
    EXPECT_EQ(routerChanges, 0);
    EXPECT_EQ(router->location(), u"/login"_s);
}

TEST_F(AppRouterTest, UpdateUserRouteCarriesItsId)
{
    setStatus(AuthStatus::authenticated);
    router->go(u"/users/42"_s);
    EXPECT_EQ(router->current().routeName, u"update_user_screen"_s);
    // The fallback "no-id" would come back only if the id parameter were missing.
    EXPECT_EQ(router->current().param(u"id"_s, u"no-id"_s), u"42"_s);
}

} // namespace
