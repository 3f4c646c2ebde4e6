#include "app/startup.h"

#include "app/my_app.h"
#include "config/theme/app_theme.h"
#include "ui/file_dialogs.h"

#include <QApplication>
#include <QEvent>

namespace {
class FirstPaintWatcher : public QObject
{
public:
    explicit FirstPaintWatcher(std::function<void()> fn)
        : m_fn(std::move(fn))
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_fn && event->type() == QEvent::Paint) {
            auto fn = std::exchange(m_fn, {});
            // Let this paint finish before reporting.
            QMetaObject::invokeMethod(
                this, [fn] { fn(); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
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
    FirstPaintWatcher watcher(std::move(onFirstFrame));
    window.installEventFilter(&watcher);
    window.resize(1280, 800);
    window.show();
    return QApplication::exec();
}
