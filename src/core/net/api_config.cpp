/*
 * Checks and picks the portal server's base URL, and keeps the chosen one in a single process-wide
 * value. resolveApiUrl takes the first candidate that is present and passes it to validateApiUrl.
 * That call fills either url or a user-facing error, and always fills source. setApiBaseUrl stores
 * a checked URL and apiBaseUrl reads it back; until the first store, the stored value is the
 * default address.
 */
#include "core/net/api_config.h"

namespace net {

using namespace Qt::StringLiterals;

namespace {
QUrl &baseUrlStorage()
{
    // A function-local static is built on the first call, so reading it before any setApiBaseUrl
    // gives the default.
    static QUrl url(QString::fromUtf16(defaultApiUrl));
    return url;
}
} // namespace

ApiUrlResult validateApiUrl(const QString &value, const QString &source)
{
    ApiUrlResult result;
    result.source = source;
    const QString trimmed = value.trimmed();
    QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (trimmed.isEmpty() || !url.isValid() || url.isRelative()
        || (scheme != u"http"_s && scheme != u"https"_s) || url.host().isEmpty() || url.hasQuery()
        || url.hasFragment() || !url.userInfo().isEmpty()) {
        result.error
            = u"La dirección del servidor (%1) no es válida: \"%2\". Debe ser una URL "
              u"absoluta http o https, por ejemplo http://127.0.0.1:8080/"_s.arg(source, value);
        return result;
    }
    if (!url.path().endsWith(u'/'))
        url.setPath(url.path() + u'/');
    result.url = url;
    return result;
}

ApiUrlResult resolveApiUrl(const std::optional<QString> &commandLine,
                           const std::optional<QString> &environment,
                           const std::optional<QString> &settingsFile)
{
    // A command-line value given as empty is still validated and fails. Empty environment or
    // settings values fall through to the next source.
    if (commandLine)
        return validateApiUrl(*commandLine, u"--api-url"_s);
    if (environment && !environment->isEmpty())
        return validateApiUrl(*environment, QString::fromLatin1(apiUrlEnvironmentVariable));
    if (settingsFile && !settingsFile->isEmpty())
        return validateApiUrl(*settingsFile, u"archivo de configuración"_s);
    return validateApiUrl(QString::fromUtf16(defaultApiUrl), u"valor predeterminado"_s);
}

void setApiBaseUrl(const QUrl &url)
{
    baseUrlStorage() = url;
}

QUrl apiBaseUrl()
{
    return baseUrlStorage();
}

} // namespace net
