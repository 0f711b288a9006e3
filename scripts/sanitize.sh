#!/usr/bin/env bash
# Builds the program and every test with AddressSanitizer and
# UndefinedBehaviorSanitizer (its vptr check included; Debug, so Qt's own index
# checks in its headers are on too) into build-asan/ and runs the whole suite.
# Any sanitizer report stops its test program and fails the run; the log stays
# in build-asan/sanitize.log. TAVRIN_JOBS limits the parallel jobs (default:
# all cores).
#
# With test program names (scripts/sanitize.sh platform_tests mainwindow_tests)
# it builds only those and runs each split into TAVRIN_JOBS shards at once:
# the subset CI runs every time (.ci/run), sized for a small machine.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
BUILD_DIR="${TAVRIN_ASAN_BUILD_DIR:-$ROOT/build-asan}"
JOBS="${TAVRIN_JOBS:-$(nproc)}"
PROGRAMS=("$@")

bash scripts/setup.sh

SAN="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# GCC's flow warnings are unreliable over the sanitizers' instrumentation (a
# maybe-uninitialized on a plain member call): this build does not turn them
# into errors; the plain build, which CI also runs, does.
env -u CI cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="$SAN" -DCMAKE_EXE_LINKER_FLAGS="$SAN" \
  -DTAVRIN_BUILD_BENCH=OFF >/dev/null
if (( ${#PROGRAMS[@]} )); then
  env -u CI cmake --build "$BUILD_DIR" -j "$JOBS" --target "${PROGRAMS[@]}"
else
  env -u CI cmake --build "$BUILD_DIR" -j "$JOBS"
fi

export QT_QPA_PLATFORM=offscreen
# Every process writes its reports to a file of its own, the page workers too
# (their standard error goes nowhere): a report in a worker, whose job then
# only fails, fails the run as one in a test program does.
REPORTS="$BUILD_DIR/sanitizer-reports"
rm -rf "$REPORTS"
mkdir -p "$REPORTS"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:log_path=$REPORTS/asan"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$REPORTS/ubsan"
LOG="$BUILD_DIR/sanitize.log"
FAILED_TEST='^\[  FAILED  \] [^ ]+\.[^ ]+ \('
SKIPPED_TEST='^\[  SKIPPED \] [^ ]+\.[^ ]+ \('
REPORT='ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:'
cd "$BUILD_DIR"
set +e
if (( ${#PROGRAMS[@]} )); then
  : >"$LOG"
  rc=0
  for program in "${PROGRAMS[@]}"; do
    path=$(find tests -type f -name "$program" -perm -u+x | head -1)
    pids=()
    for ((shard = 0; shard < JOBS; shard++)); do
      GTEST_TOTAL_SHARDS=$JOBS GTEST_SHARD_INDEX=$shard "$path" >"$LOG.$program.$shard" 2>&1 &
      pids+=($!)
    done
    for ((shard = 0; shard < JOBS; shard++)); do
      wait "${pids[$shard]}" || { rc=1; echo "$program shard $shard failed"; }
      cat "$LOG.$program.$shard" >>"$LOG"
      rm -f "$LOG.$program.$shard"
    done
  done
  tests=$(grep -cE "^\[       OK \]" "$LOG" || true)
  failed=$(grep -cE "$FAILED_TEST" "$LOG" || true)
  skipped=$(grep -cE "$SKIPPED_TEST" "$LOG" || true)
  summary="${PROGRAMS[*]}: $tests tests passed, $failed failed, $skipped skipped"
else
  ctest --output-on-failure -j "$JOBS" --output-log "$LOG"
  rc=$?
  summary="ctest exit $rc"
fi
set -e
cat "$REPORTS"/* >>"$LOG" 2>/dev/null || true
reports=$(grep -cE "$REPORT" "$LOG" || true)
# CI keeps only what is printed: name each failed or skipped test and each report's first lines.
grep -E "$FAILED_TEST" "$LOG" || true
grep -E "$SKIPPED_TEST" "$LOG" || true
grep -A8 -E ": Failure$" "$LOG" | head -80 || true
grep -A12 -E "$REPORT" "$LOG" | head -80 || true
grep -E "^SUMMARY: " "$LOG" || true
echo "sanitize: $summary, $reports sanitizer reports (log: $LOG)"
(( rc == 0 && reports == 0 ))
