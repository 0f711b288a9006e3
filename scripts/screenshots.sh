#!/usr/bin/env bash
# Builds the program and saves its windows as pictures into docs/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --desktop
bash scripts/build.sh

# The demo simulation lies in a folder of the same name on every machine: the folder lists and file boxes
# of the pictures show it, and no path of the machine that made them. Made here, it is also the lock that
# keeps a second run off it until this one has ended.
export TAVRIN_SCREENSHOTS_PREFIX=/tmp/tavrin-demo
for wait in $(seq 300); do
  mkdir -m 700 "$TAVRIN_SCREENSHOTS_PREFIX" 2>/dev/null && break
  if [ "$wait" = 300 ]; then
    echo "$TAVRIN_SCREENSHOTS_PREFIX is held by another run of this script (remove it if none runs)" >&2
    exit 1
  fi
  sleep 1
done
PIDS=()
trap 'kill "${PIDS[@]}" 2>/dev/null || true; rm -rf "$TAVRIN_SCREENSHOTS_PREFIX"' EXIT
# Each run of the tool makes a fresh demo simulation there.
fresh_prefix() { find "$TAVRIN_SCREENSHOTS_PREFIX" -mindepth 1 -delete; }
SHOTS="${TAVRIN_BUILD_DIR:-build}/tools/tavrin-screenshots"
"$SHOTS" docs/screenshots

# The character on a real X desktop without a compositing manager (as many
# light desktops and remote sessions are): the virtual X server and the simple
# window manager that setup.sh --desktop installed above.
# Starts a virtual X server of the given size with the window manager on it.
start_desktop() {
  Xvfb "$1" -screen 0 "$2" -nolisten tcp &
  PIDS+=($!)
  sleep 1
  # openbox names itself on the screen before its start has ended and loses a window shown in between;
  # it runs its startup command once it has ended.
  local ready="$TAVRIN_SCREENSHOTS_PREFIX/window-manager-ready"
  rm -f "$ready"
  DISPLAY="$1" openbox --startup "touch $ready" &
  PIDS+=($!)
  for wait in $(seq 100); do [ -e "$ready" ] && break; sleep 0.1; done
}
BASE=${TAVRIN_SCREENSHOT_DISPLAY:-87}
start_desktop ":$BASE" 1280x800x24
fresh_prefix
DISPLAY=":$BASE" QT_QPA_PLATFORM=xcb "$SHOTS" --desktop docs/screenshots
# The keyboard's pictures at scale 1 on that screen, and at scale 2 on a
# screen twice as large (the same room in layout pixels).
fresh_prefix
DISPLAY=":$BASE" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 "$SHOTS" --keyboard-desktop docs/screenshots
start_desktop ":$((BASE + 1))" 2560x1600x24
fresh_prefix
DISPLAY=":$((BASE + 1))" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 "$SHOTS" --keyboard-desktop docs/screenshots
