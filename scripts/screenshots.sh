#!/usr/bin/env bash
# Builds the program and saves its windows as pictures into docs/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --desktop
bash scripts/build.sh
"${TAVRIN_BUILD_DIR:-build}/tools/tavrin-screenshots" docs/screenshots

# The character on a real X desktop without a compositing manager (as many
# light desktops and remote sessions are): the virtual X server and the simple
# window manager that setup.sh --desktop installed above.
PIDS=()
trap 'kill "${PIDS[@]}" 2>/dev/null || true' EXIT
# Starts a virtual X server of the given size with the window manager on it.
start_desktop() {
  Xvfb "$1" -screen 0 "$2" -nolisten tcp &
  PIDS+=($!)
  sleep 1
  DISPLAY="$1" openbox &
  PIDS+=($!)
  sleep 1
}
SHOTS="${TAVRIN_BUILD_DIR:-build}/tools/tavrin-screenshots"
BASE=${TAVRIN_SCREENSHOT_DISPLAY:-87}
start_desktop ":$BASE" 1280x800x24
DISPLAY=":$BASE" QT_QPA_PLATFORM=xcb "$SHOTS" --desktop docs/screenshots
# The keyboard's pictures at scale 1 on that screen, and at scale 2 on a
# screen twice as large (the same room in layout pixels).
DISPLAY=":$BASE" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 "$SHOTS" --keyboard-desktop docs/screenshots
start_desktop ":$((BASE + 1))" 2560x1600x24
DISPLAY=":$((BASE + 1))" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 "$SHOTS" --keyboard-desktop docs/screenshots
