#!/usr/bin/env bash
# Builds the release preset and runs the start-up benchmark (see startup.py).
# RUNS=N sets the number of runs; QT_QPA_PLATFORM=xcb under xvfb-run measures a real X server.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target bench_minimal_window bench_startup_portal >/dev/null
python3 bench/startup.py build/release
