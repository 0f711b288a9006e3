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
DISPLAY_NUMBER=:${TAVRIN_SCREENSHOT_DISPLAY:-87}
Xvfb "$DISPLAY_NUMBER" -screen 0 1280x800x24 -nolisten tcp &
XVFB_PID=$!
WM_PID=""
trap 'kill $WM_PID $XVFB_PID 2>/dev/null || true' EXIT
sleep 1
DISPLAY="$DISPLAY_NUMBER" openbox &
WM_PID=$!
sleep 1
DISPLAY="$DISPLAY_NUMBER" QT_QPA_PLATFORM=xcb "${TAVRIN_BUILD_DIR:-build}/tools/tavrin-screenshots" --desktop docs/screenshots
