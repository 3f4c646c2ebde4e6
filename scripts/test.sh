#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs the whole test suite.
# PORTAL_PRESET picks the CMake preset (dev by default; CI uses ci; asan runs the sanitizers).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
preset="${PORTAL_PRESET:-dev}"
jobs="${PORTAL_JOBS:-$(nproc)}"

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"
