/*
 * Matches locations against a route table segment by segment and keeps a stack of pages, each with
 * a fresh key. `resolve` applies the redirect callback repeatedly, stopping at a hop limit or a
 * repeated path; `go`, `push` and `pop` change the stack and then notify listeners. `refresh`
 * re-runs the redirect for the top page only, when the optional refresh notifier fires.
 */
#include "core/routing/router.h"

#include <QStringList>
#include <QUrl>

namespace routing {

using namespace Qt::StringLiterals;

namespace {

// Drops the query, then the fragment, adds a leading slash and removes trailing slashes except for
// the root: "users/7/?tab=a" becomes "/users/7", and "" becomes "/".
QString pathOf(const QString &location)
{
    QString path = location;
    const auto cut = path.indexOf(u'?');
    if (cut >= 0)
        path.truncate(cut);
    const auto hash = path.indexOf(u'#');
    if (hash >= 0)
        path.truncate(hash);
    if (!path.startsWith(u'/'))
        path.prepend(u'/');
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

} // namespace

Router::Router(QList<RouteDef> routes, QString initialLocation, Redirect redirect,
               state::ChangeNotifier *refreshListenable)
    : m_routes(std::move(routes))
    , m_redirect(std::move(redirect))
{
    // The initial location is resolved at construction, so the stack is never empty and current()
    // always has a page.
    m_stack.push_back(entry(resolve(initialLocation)));
    if (refreshListenable)
        m_refreshSubscription = refreshListenable->addListener([this] { refresh(); });
}

RouteMatch Router::match(const QString &location) const
{
    RouteMatch result;
    result.location = location;
    result.path = pathOf(location);
    // SkipEmptyParts makes "/a//b" and "/a/b" match the same routes.
    const QStringList segments = result.path.split(u'/', Qt::SkipEmptyParts);
    for (int i = 0; i < m_routes.size(); ++i) {
        const QStringList pattern = m_routes[i].path.split(u'/', Qt::SkipEmptyParts);
        // Segment counts must be equal; routes are tried in table order and the first full match
        // wins.
        if (pattern.size() != segments.size())
            continue;
        QMap<QString, QString> params;
        bool ok = true;
        for (int s = 0; s < pattern.size() && ok; ++s) {
            // A ":name" segment captures the percent-decoded value ("/users/:id" against
            // "/users/a%20b" gives id "a b"); any other segment must be equal exactly, case
            // included.
            if (pattern[s].startsWith(u':'))
                params.insert(pattern[s].mid(1), QUrl::fromPercentEncoding(segments[s].toUtf8()));
            else
                ok = pattern[s] == segments[s];
        }
        if (ok) {
            result.routeIndex = i;
            result.routeName = m_routes[i].name;
            result.params = std::move(params);
            return result;
        }
    }
    // With no match, routeIndex stays -1 and error stays empty.
    return result;
}

RouteMatch Router::resolve(const QString &location) const
{
    RouteMatch current = match(location);
    QStringList seen {current.path};
    // The redirect runs again on each new match; a missing target or one with the same path ends
    // the chain.
    for (int hops = 0; m_redirect; ++hops) {
        const auto target = m_redirect(*this, current);
        if (!target || pathOf(*target) == current.path)
            return current;
        // A chain longer than redirectLimit, or a return to a path already seen (A to B to A),
        // gives routeIndex -1 and an error, so found() is false.
        if (hops >= redirectLimit || seen.contains(pathOf(*target))) {
            current.routeIndex = -1;
            current.error = u"Demasiadas redirecciones"_s;
            return current;
        }
        current = match(*target);
        seen.append(current.path);
    }
    return current;
}

void Router::go(const QString &location)
{
    m_stack.clear();
    m_stack.push_back(entry(resolve(location)));
    notifyListeners();
}

void Router::push(const QString &location)
{
    auto resolved = resolve(location);
    m_stack.push_back(entry(std::move(resolved)));
    notifyListeners();
}

void Router::pop()
{
    // The last page is never popped.
    if (!canPop())
        return;
    m_stack.pop_back();
    notifyListeners();
}

void Router::refresh()
{
    if (!m_redirect)
        return;
    const RouteMatch &top = current();
    const auto target = m_redirect(*this, top);
    // A redirect found on refresh goes through go, which replaces the whole stack and resolves the
    // target again.
    if (target && pathOf(*target) != top.path)
        go(*target);
}

} // namespace routing
