/*
 * Takes the program through start-up. configurePortal resolves the server address from the command
 * line, environment and settings before any window exists, and reportStartupError shows failures.
 * runPortal themes the application, opens the root window with Qt file dialogs and runs the event
 * loop. A first-paint watcher, installed on the whole application only when a callback is given,
 * fires that callback once, queued after the first paint of any widget in the root window.
 */
#include "app/startup.h"

#include "app/my_app.h"
#include "config/theme/app_theme.h"
#include "core/net/api_config.h"
#include "core/settings/user_settings.h"
#include "ui/file_dialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QWidget>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
class FirstPaintWatcher : public QObject
{
public:
    FirstPaintWatcher(QWidget *window, std::function<void()> fn)
        : m_window(window)
        , m_fn(std::move(fn))
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Any widget of the window: opaque pages cover the window itself, which then never paints.
        auto *widget = qobject_cast<QWidget *>(watched);
        if (m_fn && event->type() == QEvent::Paint && widget && widget->window() == m_window) {
            // Emptying m_fn makes every later paint skip this branch while the filter stays
            // installed.
            auto fn = std::exchange(m_fn, {});
            // Let this paint finish before reporting.
            QMetaObject::invokeMethod(
                this, [fn] { fn(); }, Qt::QueuedConnection);
        }
        // Only observes: the event is never consumed.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
    std::function<void()> m_fn;
};
} // namespace

void reportStartupError(const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    const QString platform = QGuiApplication::platformName();
    // On these platforms the message reaches stderr only.
    if (platform == u"offscreen"_s || platform == u"minimal"_s)
        return;
    QMessageBox box(QMessageBox::Critical, QString::fromUtf16(MyApp::title), message,
                    QMessageBox::Ok);
    // The value quoted in the message comes from outside: show it as it is, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

std::optional<int> configurePortal(const QStringList &arguments)
{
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
    // Qt's own options (-platform, -style...) were taken by QApplication; others are ignored.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    // A failure caused only by unknown options is tolerated; any other parse error, such as
    // --api-url without a value, ends with exit code 2.
    if (!parser.parse(arguments) && parser.unknownOptionNames().isEmpty()) {
        reportStartupError(parser.errorText());
        return 2;
    }
    if (parser.isSet(helpOption)) {
        std::printf("%s", qPrintable(parser.helpText()));
        return 0;
    }

    // Each source stays unset when it lacks a value, so an environment variable set to an empty
    // string still reaches resolveApiUrl as "".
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
        reportStartupError(apiUrl.error);
        return 2;
    }
    net::setApiBaseUrl(apiUrl.url);
    return std::nullopt;
}

int runPortal(std::function<void()> onFirstFrame)
{
    auto *app = qApp;
    QApplication::setApplicationDisplayName(QString::fromUtf16(MyApp::title));
    // Title bar and taskbar (on Windows the executable's own icon also comes from its resources).
    QApplication::setWindowIcon(QIcon(u":/assets/images/orvel_icon.png"_s));
    apptheme::installTheme(*app, apptheme::AppTheme().getTheme());

    // The provider container lives as long as the process.
    state::ProviderContainer container;
    // The window and watcher live on this stack frame until exec returns.
    MyApp window(container);
    dialogs::setNativeDialogs(std::make_shared<ui::QtFileDialogs>(&window));
    // Read before the move, because onFirstFrame is empty once moved into the watcher.
    const bool watchFirstPaint = static_cast<bool>(onFirstFrame);
    FirstPaintWatcher watcher(&window, std::move(onFirstFrame));
    if (watchFirstPaint)
        app->installEventFilter(&watcher);
    window.resize(1280, 800);
    window.show();
    return QApplication::exec();
}
