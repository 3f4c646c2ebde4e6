/*
 * Builds the root window: a margin-free vertical layout holding a RouterView made from the watched
 * router and the screen table, with the snack-bar host raised above it. build() replaces that view
 * whenever the router is replaced.
 */
#include "app/my_app.h"

#include "config/router/app_pages.h"
#include "config/router/app_router.h"
#include "ui/snack_bar.h"

#include <QVBoxLayout>

MyApp::MyApp(state::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_router(container.watch(router::goRouterProvider))
{
    setWindowTitle(QString::fromUtf16(title));
    setAccessibleName(QString::fromUtf16(title));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_snackBars = new ui::SnackBarHost(this);
    build();
    // A new router (never expected during a run) would rebuild the whole application.
    m_rebuild = m_router.onReplaced([this] { build(); });
}

MyApp::~MyApp()
{
    delete m_view;
    m_view = nullptr;
}

void MyApp::build()
{
    // Removes the old view first so the layout holds only one.
    delete m_view;
    m_view = new router::RouterView(m_container, m_router.get(), router::appScreens(), this);
    layout()->addWidget(m_view);
    m_snackBars->raise();
}
