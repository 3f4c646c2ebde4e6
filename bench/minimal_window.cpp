// The yardstick for start-up figures: a bare Qt Widgets program that shows one window, reports
// its first paint and leaves.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {
class Window : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_reported) {
            m_reported = true;
            std::puts("first-frame");
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QApplication::quit);
        }
    }

private:
    bool m_reported = false;
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Window w;
    w.setWindowTitle(QStringLiteral("Minimal"));
    w.resize(1280, 800);
    w.show();
    return QApplication::exec();
}
