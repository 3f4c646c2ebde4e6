/*
 * Builds the real root window over its own provider container, after pointing the API at the given
 * URL and installing the theme.
 */
#include "support/ui/app_harness.h"

#include "config/router/app_pages.h"
#include "config/theme/app_theme.h"
#include "core/net/api_config.h"
#include "ui/snack_bar.h"

#include <QApplication>

namespace testsupport {

void ensureTheme()
{
    // The static flag makes the theme install happen at most once per process.
    static bool installed = false;
    if (!installed) {
        apptheme::installTheme(*qApp, apptheme::AppTheme().getTheme());
        installed = true;
    }
}

AppHarness::AppHarness(const QUrl &apiUrl)
    : m_container(std::make_unique<state::ProviderContainer>())
{
    net::setApiBaseUrl(apiUrl);
    ensureTheme();
    m_app = std::make_unique<MyApp>(*m_container);
    // A fixed window size keeps layouts the same for every test.
    m_app->resize(1280, 800);
    m_app->show();
}

AppHarness::~AppHarness()
{
    // Screens go before the container that holds what they watch.
    m_app.reset();
    m_container.reset();
}

QWidget *AppHarness::page()
{
    return m_app->routerView()->currentPage();
}

QString AppHarness::snackBarMessage()
{
    return m_app->snackBars()->message();
}

} // namespace testsupport
