#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Reads the server address from the command line (as QCoreApplication::arguments() gives it:
// Unicode on every system), the environment and the settings file, and sets it for the whole
// process. Runs after the application object exists and before any window does. Returns the exit
// code when the program must stop here (0 after --help, 2 for a bad value, reported through
// reportStartupError), nothing when it can go on.
[[nodiscard]] std::optional<int> configurePortal(const QStringList &arguments);

// Prints a start-up error to stderr and also shows it in a message box, since a GUI program on
// Windows has no console. No box on the offscreen and minimal platforms (tests, scripts), which
// have no screen anyone could click on.
void reportStartupError(const QString &message);

// Installs the theme on the existing QApplication, opens the root window and runs the event loop.
// `onFirstFrame`, when given, runs once right after the window's first paint (benchmarks use it).
int runPortal(std::function<void()> onFirstFrame = {});
