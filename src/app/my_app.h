/*
 * Declares the root widget. It keeps a reference to the provider container, a watch on the router
 * provider, and the subscription that rebuilds the view. routerView() is null only after
 * destruction, because the constructor builds it.
 */
#pragma once

#include "core/routing/router.h"
#include "core/state/provider.h"

#include <QWidget>

namespace router {
class RouterView;
}
namespace ui {
class SnackBarHost;
}

// The root window: the router's pages plus the window's snack bar.
class MyApp : public QWidget
{
    Q_OBJECT
public:
    static constexpr auto title = u"Zarovozo Orvel";

    explicit MyApp(state::ProviderContainer &container, QWidget *parent = nullptr);
    ~MyApp() override;

    [[nodiscard]] router::RouterView *routerView() const { return m_view; }
    [[nodiscard]] ui::SnackBarHost *snackBars() const { return m_snackBars; }
    [[nodiscard]] routing::Router &router() const { return *m_router.get(); }

private:
    void build();

    state::ProviderContainer &m_container;
    state::Watch<routing::Router> m_router;
    // Held for the widget's lifetime so the rebuild callback stays connected.
    state::Subscription m_rebuild;
    router::RouterView *m_view = nullptr;
    ui::SnackBarHost *m_snackBars = nullptr;
};
