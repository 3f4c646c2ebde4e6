#include "app/startup.h"

#include "app/my_app.h"
#include "config/theme/app_theme.h"
#include "ui/file_dialogs.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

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
            auto fn = std::exchange(m_fn, {});
            // Let this paint finish before reporting.
            QMetaObject::invokeMethod(
                this, [fn] { fn(); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
    std::function<void()> m_fn;
};
} // namespace

int runPortal(int &argc, char **argv, std::function<void()> onFirstFrame)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QString::fromUtf16(MyApp::title));
    apptheme::installTheme(app, apptheme::AppTheme().getTheme());

    // The provider container lives as long as the process.
    state::ProviderContainer container;
    MyApp window(container);
    dialogs::setNativeDialogs(std::make_shared<ui::QtFileDialogs>(&window));
    const bool watchFirstPaint = static_cast<bool>(onFirstFrame);
    FirstPaintWatcher watcher(&window, std::move(onFirstFrame));
    if (watchFirstPaint)
        app.installEventFilter(&watcher);
    window.resize(1280, 800);
    window.show();
    return QApplication::exec();
}
