#pragma once

#include <functional>

// Creates the application, installs the theme, opens the root window and runs the event loop.
// `onFirstFrame`, when given, runs once right after the window's first paint (benchmarks use it).
int runPortal(int &argc, char **argv, std::function<void()> onFirstFrame = {});
