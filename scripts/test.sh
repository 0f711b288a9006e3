#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
# --desktop: the X server desktop_tests starts for itself (its rows skip without one).
bash scripts/setup.sh --desktop
bash scripts/build.sh
BUILD_DIR="${TAVRIN_BUILD_DIR:-build}"
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "${TAVRIN_JOBS:-$(nproc)}"
