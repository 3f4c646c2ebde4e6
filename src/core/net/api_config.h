#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace net {

// The one setting of the product: the portal server's base URL.
struct ApiUrlResult
{
    QUrl url; // valid, absolute http(s), ending in "/"
    QString error; // set when the configured value cannot be used
    QString source; // where the value came from, for messages
};

inline constexpr auto defaultApiUrl = u"http://127.0.0.1:8080/";
inline constexpr auto apiUrlSettingsKey = u"apiUrl";
inline constexpr auto apiUrlEnvironmentVariable = "PORTAL_API_URL";

// Checks one candidate value: an absolute http or https URL with a host; a missing final "/" is
// added so that relative paths join under it.
[[nodiscard]] ApiUrlResult validateApiUrl(const QString &value, const QString &source);

// Picks the value by precedence: --api-url, then the environment variable, then the settings
// file, then the default.
[[nodiscard]] ApiUrlResult resolveApiUrl(const std::optional<QString> &commandLine,
                                         const std::optional<QString> &environment,
                                         const std::optional<QString> &settingsFile);

// Process-wide value used by every HTTP client and by the preview picture addresses.
void setApiBaseUrl(const QUrl &url);
[[nodiscard]] QUrl apiBaseUrl();

} // namespace net
