#!/usr/bin/env bash
# Installs the Debian packages Tavrin builds with (only those missing).
set -euo pipefail
PACKAGES=(cmake g++ qt6-base-dev qt6-svg-dev qt6-speech-dev qt6-declarative-dev qt6-speech-flite-plugin
          libxml2-dev libgtest-dev libgmock-dev libbenchmark-dev ninja-build ccache fonts-dejavu-core)
for option in "$@"; do
  case "$option" in
    --fuzz) PACKAGES+=(clang libclang-rt-14-dev) ;;
    # A virtual X server and a simple window manager without compositing, for the desktop screenshots;
    # the server and XTEST for the tests that need a real window system (desktop_tests), and a compositing
    # manager for the row that looks for its shadows.
    --desktop) PACKAGES+=(xvfb openbox xauth libxtst6 xcompmgr) ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if (( ${#missing[@]} )); then
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi
