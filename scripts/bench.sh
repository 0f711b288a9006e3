#!/usr/bin/env bash
# Sets up, builds Release into build-bench/ and runs the benchmarks. Extra
# arguments go to the benchmark program (e.g. --benchmark_filter=QSettings).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=build-bench
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTAVRIN_BUILD_TESTS=OFF -DTAVRIN_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD_DIR" --target tavrin_bench -j "$(nproc)"
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/tavrin_bench" "$@"
