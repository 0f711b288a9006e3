#!/usr/bin/env bash
# Builds the program and saves its windows as pictures into docs/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
"${TAVRIN_BUILD_DIR:-build}/tools/tavrin-screenshots" docs/screenshots
