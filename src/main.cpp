#include "app/startup.h"

#include <QApplication>
#include <QCoreApplication>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication::setOrganizationName(u"Orvel"_s);
    QCoreApplication::setApplicationName(u"Portal Distribuidores"_s);

    // The application object comes first: arguments() is the Unicode command line on Windows
    // (argv is in the local 8-bit code page there), and a start-up error needs it for its message
    // box. The settings are still checked before any window exists.
    QApplication app(argc, argv);
    if (const auto exitCode = configurePortal(QCoreApplication::arguments()))
        return *exitCode;
    return runPortal();
}
