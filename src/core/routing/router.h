#pragma once

#include "core/state/state_notifier.h"

#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace routing {

struct RouteDef
{
    QString path; // "/users/:id"
    QString name;
};

// The result of matching a location against the route table.
struct RouteMatch
{
    QString location; // as asked for, query included
    QString path; // the location without query or fragment
    int routeIndex = -1; // -1 when no route matches
    QString routeName;
    QMap<QString, QString> params;
    QString error; // why the location could not be shown, when it cannot

    [[nodiscard]] bool found() const { return routeIndex >= 0 && error.isEmpty(); }
    [[nodiscard]] QString param(const QString &name, const QString &fallback = {}) const
    {
        return params.value(name, fallback);
    }
};

struct PageEntry
{
    std::uint64_t key = 0; // unique per pushed page, so the same path pushed twice is two pages
    RouteMatch match;
};

// Path routes with parameters, a redirect callback re-run on every navigation and whenever the
// refresh notifier notifies, `go` (replace the stack) and `push` (stack a page).
class Router : public state::ChangeNotifier
{
public:
    using Redirect = std::function<std::optional<QString>(const Router &, const RouteMatch &)>;
    static constexpr int redirectLimit = 5;

    Router(QList<RouteDef> routes, QString initialLocation, Redirect redirect = {},
           state::ChangeNotifier *refreshListenable = nullptr);

    void go(const QString &location);
    void push(const QString &location);
    [[nodiscard]] bool canPop() const { return m_stack.size() > 1; }
    void pop();

    [[nodiscard]] const std::vector<PageEntry> &stack() const { return m_stack; }
    [[nodiscard]] const RouteMatch &current() const { return m_stack.back().match; }
    [[nodiscard]] QString location() const { return current().location; }
    [[nodiscard]] const QList<RouteDef> &routes() const { return m_routes; }

    // Matches without redirecting.
    [[nodiscard]] RouteMatch match(const QString &location) const;

    // Re-runs the redirect for the current location (what a refresh notification does).
    void refresh();

private:
    [[nodiscard]] RouteMatch resolve(const QString &location) const;
    PageEntry entry(RouteMatch match) { return PageEntry {m_nextKey++, std::move(match)}; }

    QList<RouteDef> m_routes;
    Redirect m_redirect;
    std::vector<PageEntry> m_stack;
    std::uint64_t m_nextKey = 1;
    state::Subscription m_refreshSubscription;
};

} // namespace routing
