/*
 * Tests the shell and its router view. A fresh harness starts at the login location with its
 * window title set and authentication still checking. A pushed page is built, can go back, and
 * leaves the screen at once on going back, while its deletion waits for posted events. Going to an
 * unknown location shows a not-found page as the only page.
 */
#include "config/router/app_pages.h"
#include "core/state/provider.h"
#include "features/auth/presentation/providers/auth_provider.h"
#include "support/ui/app_harness.h"
#include "support/ui/ui_helpers.h"
#include "ui/app_bar.h"
#include "ui/buttons.h"
#include "ui/scaffold.h"

#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using namespace testsupport;

struct Probe
{
    int value = 0;
};
// A notifier with a trivial state, used only to see whether its auto-disposed provider is alive
// while some screen watches it.
class ProbeNotifier : public state::StateNotifier<Probe>
{
public:
    ProbeNotifier()
        : StateNotifier(Probe {})
    { }
};

TEST(AppShell, StartsAtLoginWhileCheckingInOneTitledWindow)
{
    AppHarness h;
    EXPECT_EQ(h.app().windowTitle(), u"Zarovozo Orvel"_s);
    EXPECT_EQ(h.location(), u"/login"_s);
    EXPECT_EQ(h.container().read(auth::authProvider)->state().authStatus,
              auth::AuthStatus::checking);
}

TEST(RouterView, PagesAreCreatedAndDestroyedWithTheStack)
{
    ensureTheme();
    state::ProviderContainer container;
    // Because the provider is auto-disposed, container.exists tells whether any WatchingScreen
    // still holds a watch on it.
    const auto probe = state::Provider<ProbeNotifier>::autoDispose(
        [](state::Ref &) { return std::make_shared<ProbeNotifier>(); });

    // A screen that watches a provider for as long as it exists.
    class WatchingScreen : public ui::Scaffold
    {
    public:
        // The watch is taken in the initializer list, so the provider lives exactly as long as
        // this screen does.
        WatchingScreen(state::ProviderContainer &c, const state::Provider<ProbeNotifier> &p)
            : m_watch(c.watch(p))
        {
            appBar()->setTitle(u"Sondeo"_s);
        }

    private:
        state::Watch<ProbeNotifier> m_watch;
    };

    QHash<QString, router::ScreenFactory> screens {
        {u"a"_s,
         [](const router::ScreenContext &) {
             return new QLabel(u"A"_s);
         }},
        {u"b"_s,
         [&](const router::ScreenContext &c) {
             return new WatchingScreen(c.container, probe);
         }},
    };
    auto r = std::make_shared<routing::Router>(
        QList<routing::RouteDef> {{u"/a"_s, u"a"_s}, {u"/b"_s, u"b"_s}}, u"/a"_s);
    router::RouterView view(container, r, screens);
    view.resize(640, 480);
    view.show();

    r->push(u"/b"_s);
    EXPECT_TRUE(container.exists(probe));
    auto *pushed = qobject_cast<ui::Scaffold *>(view.currentPage());
    ASSERT_NE(pushed, nullptr);
    ASSERT_NE(pushed->appBar()->backButton(), nullptr) << "a pushed page can go back";
    QPointer<QWidget> page = pushed;
    click(pushed->appBar()->backButton());
    EXPECT_EQ(r->location(), u"/a"_s);
    // Gone from the screen at once, deleted only after the click that navigated has finished.
    ASSERT_FALSE(page.isNull());
    EXPECT_FALSE(page->isVisible());
    EXPECT_NE(view.currentPage(), page.data());
    // Running the posted deferred deletes destroys the screen that went back, and with it its
    // watch.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(page.isNull());
    EXPECT_FALSE(container.exists(probe)) << "the destroyed screen released its watch";

    r->go(u"/missing"_s);
    EXPECT_TRUE(hasVisibleText(view.currentPage(), u"No existe ninguna página en «/missing»."_s));
    // Unlike push, go leaves a single page in the view.
    EXPECT_EQ(view.count(), 1);
}

} // namespace
