#pragma once

#include "app/my_app.h"
#include "core/state/provider.h"

#include <QUrl>

#include <memory>

namespace testsupport {

// The real root window, offscreen, with its own provider container.
class AppHarness
{
public:
    // The API base URL is set before the root builds, so every provider talks to `apiUrl`.
    explicit AppHarness(const QUrl &apiUrl = QUrl(QStringLiteral("http://127.0.0.1:1/")));
    ~AppHarness();

    [[nodiscard]] MyApp &app() { return *m_app; }
    [[nodiscard]] state::ProviderContainer &container() { return *m_container; }
    [[nodiscard]] routing::Router &router() { return m_app->router(); }
    [[nodiscard]] QString location() { return router().location(); }
    [[nodiscard]] QWidget *page();
    [[nodiscard]] QString snackBarMessage();

private:
    std::unique_ptr<state::ProviderContainer> m_container;
    std::unique_ptr<MyApp> m_app;
};

// Installs the product's theme once per test process.
void ensureTheme();

} // namespace testsupport
