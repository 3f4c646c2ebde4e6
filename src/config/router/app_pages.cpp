#include "config/router/app_pages.h"

#include "features/auth/presentation/screens/login_screen.h"
#include "features/carga/presentation/screens/carga_fly_screen.h"
#include "features/carga/presentation/screens/carga_img_screen.h"
#include "features/carga/presentation/screens/carga_screen.h"
#include "features/fichas/presentation/screens/docs_screen.h"
#include "features/fichas/presentation/screens/donwload_flyers_screen.h"
#include "features/fichas/presentation/screens/donwload_images_screen.h"
#include "features/fichas/presentation/screens/download_fichas_screen.h"
#include "features/fichas/presentation/screens/facturas_screen.h"
#include "features/users/presentation/screens/create_user_screen.h"
#include "features/users/presentation/screens/update_user_screen.h"
#include "features/users/presentation/screens/users_screen.h"
#include "ui/app_bar.h"
#include "ui/buttons.h"
#include "ui/focus.h"
#include "ui/scaffold.h"
#include "ui/theme_data.h"

#include <QLabel>
#include <QVBoxLayout>

namespace router {

using namespace Qt::StringLiterals;

const QHash<QString, ScreenFactory> &appScreens()
{
    static const QHash<QString, ScreenFactory> screens = {
        {u"login_screen"_s,
         [](const ScreenContext &c) -> QWidget * {
             return new auth::LoginScreen(c.container);
         }},
        {u"docs_screen"_s,
         [](const ScreenContext &c) -> QWidget * {
             return new fichas::DocsScreen(c.container, c.router);
         }},
        {u"download_fichas_screen"_s,
         [](const ScreenContext &c) -> QWidget * {
             return new fichas::DownloadFichasScreen(c.container);
         }},
        {u"donwload_images_screen"_s,
         [](const ScreenContext &c) -> QWidget * {
             return new fichas::DownloadImagesScreen(c.container);
         }},
        {u"donwload_flyers_screen"_s,
         [](const ScreenContext &c) -> QWidget * {
             return new fichas::DownloadFlyersScreen(c.container);
         }},
        {u"users_screen"_s,
         [](const ScreenContext &c) -> QWidget * {
             return new users::UsersScreen(c.container, c.router);
         }},
        {u"create_user_screen"_s,
         [](const ScreenContext &c) -> QWidget * {
             return new users::CreateUserScreen(c.container, c.router);
         }},
        {u"update_user_screen"_s,
         [](const ScreenContext &c) -> QWidget * {
             // Reached through "Editar" only; anything but a decimal id finds no page.
             bool ok = false;
             const qint64 id = c.match.param(u"id"_s).toLongLong(&ok);
             return ok ? new users::UpdateUserScreen(c.container, id) : nullptr;
         }},
        {u"carga_screen"_s,
         [](const ScreenContext &c) -> QWidget * {
             return new carga::fichas::CargaScreen(c.container, c.router);
         }},
        {u"carga_screen_img"_s,
         [](const ScreenContext &c) -> QWidget * {
             return new carga::imagenes::CargaImgScreen(c.container, c.router);
         }},
        {u"carga_screen_fly"_s,
         [](const ScreenContext &c) -> QWidget * {
             return new carga::flyers::CargaFlyScreen(c.container, c.router);
         }},
        {u"facturas_screen"_s,
         [](const ScreenContext &c) -> QWidget * {
             return new fichas::facturas::FacturasScreen(c.container);
         }},
    };
    return screens;
}

QWidget *createNotFoundPage(const ScreenContext &context)
{
    auto *scaffold = new ui::Scaffold;
    scaffold->appBar()->setTitle(u"Página no encontrada"_s);
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setAlignment(Qt::AlignCenter);
    auto *label = new QLabel(
        context.match.error.isEmpty()
            ? u"No existe ninguna página en «%1»."_s.arg(context.match.path)
            : u"No se pudo abrir «%1»: %2."_s.arg(context.match.path, context.match.error),
        body);
    label->setFont(ui::font(16));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto *home = new ui::FilledButton(u"Ir al inicio"_s, body);
    auto *router = &context.router;
    QObject::connect(home, &ui::FilledButton::clicked, body, [router] { router->go(u"/home"_s); });
    layout->addSpacing(16);
    layout->addWidget(home, 0, Qt::AlignCenter);
    scaffold->setBody(body);
    return scaffold;
}

RouterView::RouterView(state::ProviderContainer &container, std::shared_ptr<routing::Router> router,
                       QHash<QString, ScreenFactory> screens, QWidget *parent)
    : QStackedWidget(parent)
    , m_container(container)
    , m_router(std::move(router))
    , m_screens(std::move(screens))
{
    m_subscription = m_router->addListener([this] { sync(); });
    sync();
}

RouterView::~RouterView()
{
    m_subscription.cancel();
    // Top page first, as a real back navigation would.
    for (auto it = m_pages.rbegin(); it != m_pages.rend(); ++it)
        delete it->widget;
    m_pages.clear();
}

QWidget *RouterView::createPage(const routing::PageEntry &entry, bool canPop)
{
    ScreenContext context {m_container, *m_router, entry.match};
    QWidget *page = nullptr;
    if (entry.match.found()) {
        const auto it = m_screens.constFind(entry.match.routeName);
        if (it != m_screens.constEnd())
            page = (*it)(context);
    }
    if (!page)
        page = createNotFoundPage(context);
    if (canPop) {
        // Material's automatic back arrow: only pages with a page below get one.
        if (auto *scaffold = qobject_cast<ui::Scaffold *>(page)) {
            std::weak_ptr<routing::Router> weak = m_router;
            scaffold->setBackAction([weak] {
                if (auto r = weak.lock())
                    r->pop();
            });
        }
    }
    return page;
}

void RouterView::sync()
{
    const auto &stack = m_router->stack();
    // Where the user was on the page shown until now, for when it comes back to the top.
    if (!m_pages.empty() && m_pages.back().key == m_shownKey) {
        Page &shown = m_pages.back();
        QWidget *focused = window()->focusWidget();
        shown.lastFocus = focused && shown.widget->isAncestorOf(focused) ? focused : nullptr;
    }
    // Keep the longest common prefix of pages; everything above it is rebuilt.
    std::size_t keep = 0;
    while (keep < m_pages.size() && keep < stack.size() && m_pages[keep].key == stack[keep].key)
        ++keep;
    while (m_pages.size() > keep) {
        QWidget *gone = m_pages.back().widget;
        m_pages.pop_back();
        removeWidget(gone);
        // Off screen at once, deleted once the event that navigated has finished: the button
        // whose handler started this navigation may still be running on that very page.
        // It stays our child until then, so it never outlives the providers it watches.
        gone->hide();
        gone->deleteLater();
    }
    for (std::size_t i = keep; i < stack.size(); ++i) {
        QWidget *page = createPage(stack[i], i > 0);
        m_pages.push_back({stack[i].key, page, nullptr});
        addWidget(page);
    }
    if (m_pages.empty())
        return;
    const Page &top = m_pages.back();
    const bool arrived = top.key != m_shownKey;
    m_shownKey = top.key;
    setCurrentWidget(top.widget);
    if (!arrived)
        return;
    // A page that comes back (the one above it went) gets back the control the user left it
    // on, such as the tile that opened the page above. A new page starts at its first text
    // field, or on the page itself, so that Tab and the window's shortcuts work at once.
    const bool returned = keep == m_pages.size();
    if (returned && top.lastFocus && ui::canTakeFocus(top.lastFocus, top.widget))
        top.lastFocus->setFocus(Qt::OtherFocusReason);
    else
        ui::focusPage(top.widget);
}

} // namespace router
