#include "app/startup.h"
#include "core/net/api_config.h"
#include "core/settings/user_settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication::setOrganizationName(u"Orvel"_s);
    QCoreApplication::setApplicationName(u"Portal Distribuidores"_s);

    // The setting is checked before any window exists, so a bad value is a message, not a crash.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Portal de distribuidores Orvel"_s);
    const QCommandLineOption helpOption({u"h"_s, u"help"_s}, u"Muestra esta ayuda."_s);
    parser.addOption(helpOption);
    const QCommandLineOption apiUrlOption(
        u"api-url"_s,
        u"Dirección base del servidor del portal (también PORTAL_API_URL o la clave apiUrl del "
        u"archivo de configuración)."_s,
        u"url"_s);
    parser.addOption(apiUrlOption);
    // Qt's own options (-platform, -style...) pass through to QApplication.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    if (!parser.parse(arguments)) {
        const bool onlyUnknown = parser.unknownOptionNames().size() > 0;
        if (!onlyUnknown) {
            std::fprintf(stderr, "%s\n", qPrintable(parser.errorText()));
            return 2;
        }
    }
    if (parser.isSet(helpOption)) {
        std::printf("%s", qPrintable(parser.helpText()));
        return 0;
    }

    std::optional<QString> fromCommandLine;
    if (parser.isSet(apiUrlOption))
        fromCommandLine = parser.value(apiUrlOption);
    std::optional<QString> fromEnvironment;
    if (qEnvironmentVariableIsSet(net::apiUrlEnvironmentVariable))
        fromEnvironment = qEnvironmentVariable(net::apiUrlEnvironmentVariable);
    std::optional<QString> fromSettings;
    {
        const auto settings = settings::openUserSettings();
        const QVariant stored = settings->value(QString::fromUtf16(net::apiUrlSettingsKey));
        if (stored.isValid())
            fromSettings = stored.toString();
    }
    const auto apiUrl = net::resolveApiUrl(fromCommandLine, fromEnvironment, fromSettings);
    if (!apiUrl.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(apiUrl.error));
        return 2;
    }
    net::setApiBaseUrl(apiUrl.url);

    return runPortal(argc, argv);
}
