#!/usr/bin/env bash
# Sets up, builds Release into build-bench/ and runs every benchmark program.
# Extra arguments go to each of them (e.g. --benchmark_filter=QSettings).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=build-bench
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTAVRIN_BUILD_TESTS=OFF -DTAVRIN_BUILD_BENCH=ON >/dev/null
# The fresh start first: the program against the floor, taken in turns, in wall
# time and instructions, and their ratio.
BENCHES=(tavrin_freshstart_bench tavrin_bench tavrin_mainwindow_bench tavrin_catalogue_bench tavrin_tracks_bench
         tavrin_seasons_bench tavrin_drivers_bench tavrin_viewer_bench tavrin_cars_bench tavrin_profiles_bench
         tavrin_web_bench tavrin_saving_bench)
cmake --build "$BUILD_DIR" --target "${BENCHES[@]}" -j "${TAVRIN_JOBS:-$(nproc)}"
for b in "${BENCHES[@]}"; do
  echo "== $b"
  QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/$b" "$@"
done
