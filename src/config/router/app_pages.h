#pragma once

#include "core/routing/router.h"
#include "core/state/provider.h"

#include <QHash>
#include <QPointer>
#include <QStackedWidget>

#include <functional>
#include <memory>
#include <optional>

namespace router {

// What a screen gets when the page host creates it.
struct ScreenContext
{
    state::ProviderContainer &container;
    routing::Router &router;
    routing::RouteMatch match;
};

using ScreenFactory = std::function<QWidget *(const ScreenContext &)>;

// Route name -> screen. Routes without a screen show the "not found" page.
[[nodiscard]] const QHash<QString, ScreenFactory> &appScreens();

// Creates one widget per page of the router's stack and destroys the widgets of pages that left
// the stack (which releases what their screens watched). Shows the top page and puts the keyboard
// focus in it whenever another page comes to the top.
class RouterView : public QStackedWidget
{
    Q_OBJECT
public:
    RouterView(state::ProviderContainer &container, std::shared_ptr<routing::Router> router,
               QHash<QString, ScreenFactory> screens = appScreens(), QWidget *parent = nullptr);
    ~RouterView() override;

    [[nodiscard]] QWidget *currentPage() const { return currentWidget(); }
    [[nodiscard]] const std::shared_ptr<routing::Router> &router() const { return m_router; }

private:
    void sync();
    QWidget *createPage(const routing::PageEntry &entry, bool canPop);

    state::ProviderContainer &m_container;
    std::shared_ptr<routing::Router> m_router;
    QHash<QString, ScreenFactory> m_screens;
    struct Page
    {
        std::uint64_t key;
        QWidget *widget;
        QPointer<QWidget> lastFocus; // set while a page above covers it
    };
    std::vector<Page> m_pages;
    std::optional<std::uint64_t> m_shownKey;
    state::Subscription m_subscription;
};

// The page for a location that no route matches.
[[nodiscard]] QWidget *createNotFoundPage(const ScreenContext &context);

} // namespace router
