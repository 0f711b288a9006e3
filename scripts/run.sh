#!/usr/bin/env bash
# Sets up, builds and starts Tavrin. It builds only the program and the demo
# simulation maker (scripts/test.sh builds the tests and benchmarks), with
# TAVRIN_JOBS parallel jobs (default: every core). When no simulation is
# recorded in the settings and none is installed in the user's Wine prefix, it
# first makes a demo prefix with tavrin-demo-sim and starts Tavrin on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR="${TAVRIN_BUILD_DIR:-build}"
JOBS="${TAVRIN_JOBS:-$(nproc)}"
TARGETS=(tavrin tavrin-demo-sim)

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${TAVRIN_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
echo "Building ${TARGETS[*]} with $JOBS jobs (TAVRIN_JOBS)"
log="$BUILD_DIR/run-build.log"
cmake --build "$BUILD_DIR" -j "$JOBS" --target "${TARGETS[@]}" 2>&1 | tee "$log"
# Ninja numbers each step it runs; its check of the build files is not one.
built=$(grep -E '^\[[0-9]+/[0-9]+\] ' "$log" | grep -cv 'Re-checking globbed directories\|Re-running CMake' || true)
echo "Built ${#TARGETS[@]} targets (${TARGETS[*]}) in $built build steps"

# A session without a runtime folder (a login over ssh, a container) gets the
# one Qt would choose, without Qt's warning about it.
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
  export XDG_RUNTIME_DIR="/tmp/runtime-$(id -un)"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi
# Tavrin's own search (settings, then the install folders on every drive) says
# whether there is a simulation to start on.
if ! "$BUILD_DIR/tools/tavrin-demo-sim" --find >/dev/null; then
  demo="${XDG_DATA_HOME:-$HOME/.local/share}/tavrin/demo-prefix"
  if [[ ! -d "$demo/dosdevices" ]]; then
    echo "No simulation found: making a demo installation in $demo"
    mkdir -p "$(dirname "$demo")"
    "$BUILD_DIR/tools/tavrin-demo-sim" "$demo"
  fi
  # Only the search needs it: once the simulation is recorded, Tavrin lists the
  # drives of the prefix the simulation lies in, so later starts look the same.
  export WINEPREFIX="$demo"
fi
# Under Wayland a client cannot place its own windows; XWayland lets the
# assistant stand where the lessons put it.
if [[ -n "${DISPLAY:-}" && -n "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  export QT_QPA_PLATFORM=xcb
fi
exec "$BUILD_DIR/src/tavrin" "$@"
