#!/usr/bin/env bash
# Builds the program and every test with AddressSanitizer and
# UndefinedBehaviorSanitizer (Debug, so Qt's own index checks in its headers
# are on too) into build-asan/ and runs the whole suite. Any sanitizer report
# stops its test program and fails the run; the log stays in
# build-asan/sanitize.log. TAVRIN_JOBS limits the parallel jobs (default: all
# cores).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
BUILD_DIR="${TAVRIN_ASAN_BUILD_DIR:-$ROOT/build-asan}"
JOBS="${TAVRIN_JOBS:-$(nproc)}"

bash scripts/setup.sh

SAN="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="$SAN" -DCMAKE_EXE_LINKER_FLAGS="$SAN" \
  -DTAVRIN_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS"

LOG="$BUILD_DIR/sanitize.log"
cd "$BUILD_DIR"
set +e
QT_QPA_PLATFORM=offscreen \
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1" \
LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --output-on-failure -j "$JOBS" --output-log "$LOG"
rc=$?
set -e
reports=$(grep -cE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$LOG" || true)
echo "sanitize: ctest exit $rc, $reports sanitizer reports (log: $LOG)"
(( rc == 0 && reports == 0 ))
