#!/usr/bin/env bash
# Sets up, builds and starts Tavrin. When no simulation is recorded in the
# settings and none is installed in the user's Wine prefix, it first makes a
# demo prefix with tavrin-demo-sim and starts Tavrin on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
BUILD_DIR="${TAVRIN_BUILD_DIR:-build}"

# Tavrin's own search (settings, then the install folders on every drive) says
# whether there is a simulation to start on.
if ! "$BUILD_DIR/tools/tavrin-demo-sim" --find >/dev/null; then
  demo="${XDG_DATA_HOME:-$HOME/.local/share}/tavrin/demo-prefix"
  if [[ ! -d "$demo/dosdevices" ]]; then
    echo "No simulation found: making a demo installation in $demo"
    mkdir -p "$(dirname "$demo")"
    "$BUILD_DIR/tools/tavrin-demo-sim" "$demo"
  fi
  export WINEPREFIX="$demo"
fi
# Under Wayland a client cannot place its own windows; XWayland lets the
# assistant stand where the lessons put it.
if [[ -n "${DISPLAY:-}" && -n "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  export QT_QPA_PLATFORM=xcb
fi
exec "$BUILD_DIR/src/tavrin" "$@"
