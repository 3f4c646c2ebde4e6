// The product's start-up up to its first painted frame, then exit: measured against
// minimal_window by bench/startup.sh.
#include "app/startup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    // The same steps as the client's main(): application object, settings check, window.
    QCoreApplication::setOrganizationName(u"Orvel"_s);
    QCoreApplication::setApplicationName(u"Portal Distribuidores"_s);
    QApplication app(argc, argv);
    if (const auto exitCode = configurePortal(QCoreApplication::arguments()))
        return *exitCode;
    return runPortal([] {
        std::puts("first-frame");
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QApplication::quit);
    });
}
