#!/usr/bin/env bash
# Sets up, builds and starts Tavrin. When no simulation is recorded in the
# settings and none is installed in the user's Wine prefix, it first makes a
# demo prefix with tavrin-demo-sim and starts Tavrin on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
BUILD_DIR="${TAVRIN_BUILD_DIR:-build}"

settings="${XDG_CONFIG_HOME:-$HOME/.config}/Brindlecove.ini"
recorded_file_exists() {
  [[ -f "$settings" ]] || return 1
  local path
  path=$(sed -n 's/^AIIniFile=//p' "$settings" | head -n1)
  path="${path%\"}"; path="${path#\"}"
  [[ -n "$path" && -f "$path" ]]
}
installed_in_prefix() {
  local prefix="${WINEPREFIX:-$HOME/.wine}"
  [[ -d "$prefix/dosdevices" ]] || return 1
  local drive
  for drive in "$prefix"/dosdevices/?:; do
    [[ -d "$drive" ]] || continue
    # The drive that maps the whole file system is no install drive: never walk "/".
    [[ "$(readlink -f "$drive")" == "/" ]] && continue
    if (cd "$drive" && find . -maxdepth 4 \( -ipath "./tallwater/orvo/orvo_ai.ini" -o \
         -ipath "./games/tallwater/orvo/orvo_ai.ini" \) -print -quit 2>/dev/null) | grep -q .; then
      return 0
    fi
  done
  return 1
}

if ! recorded_file_exists && ! installed_in_prefix; then
  demo="${XDG_DATA_HOME:-$HOME/.local/share}/tavrin/demo-prefix"
  if [[ ! -d "$demo/dosdevices" ]]; then
    echo "No simulation found: making a demo installation in $demo"
    mkdir -p "$(dirname "$demo")"
    "$BUILD_DIR/tools/tavrin-demo-sim" "$demo"
  fi
  export WINEPREFIX="$demo"
fi
exec "$BUILD_DIR/src/tavrin" "$@"
