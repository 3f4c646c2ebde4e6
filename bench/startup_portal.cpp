// The product's start-up up to its first painted frame, then exit: measured against
// minimal_window by bench/startup.sh.
#include "app/startup.h"
#include "core/net/api_config.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    return runPortal(argc, argv, [] {
        std::puts("first-frame");
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QApplication::quit);
    });
}
