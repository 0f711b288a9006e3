#!/usr/bin/env bash
# Builds the program and saves its windows as pictures into docs/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
"${TAVRIN_BUILD_DIR:-build}/tools/tavrin-screenshots" docs/screenshots

# The character on a real X desktop without a compositing manager (as many
# light desktops and remote sessions are): a virtual X server and a simple
# window manager, installed here only.
DESKTOP_PACKAGES=(xvfb openbox xauth)
missing=()
for p in "${DESKTOP_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if (( ${#missing[@]} )); then
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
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
