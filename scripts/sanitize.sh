#!/usr/bin/env bash
# Builds the program and every test with AddressSanitizer and
# UndefinedBehaviorSanitizer (its vptr check included; Debug, so Qt's own index
# checks in its headers are on too) into build-asan/ and runs the whole suite.
# Any sanitizer report stops its test program and fails the run; the log stays
# in build-asan/sanitize.log. TAVRIN_JOBS limits the parallel jobs (default:
# all cores).
#
# With test program names (scripts/sanitize.sh platform_tests mainwindow_tests)
# it builds only those and runs each split into TAVRIN_JOBS shards at once,
# in the folder and environment CTest gives its tests (once for each distinct
# environment: a screen size, a scale): the subset CI runs every time
# (.ci/run), sized for a small machine. Every failed test is named, each row
# of a table of cases too.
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
# The runtime's own tracking of dynamically loaded libraries' thread-local
# blocks reads a stale block under this C library and crashes the leak check
# at exit ("Tracer caught signal 11"); without it such blocks are only not
# scanned, which can add a leak report, never hide one.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0:log_path=$REPORTS/asan"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$REPORTS/ubsan"
LOG="$BUILD_DIR/sanitize.log"
# A test's own line of its outcome: "Suite.Name (12 ms)", or for a row of a
# table "Rows/Suite.Name/3, where GetParam() = ... (12 ms)".
FAILED_TEST='^\[  FAILED  \] [^ ]+\.[^ ,]+(, where .*)? \([0-9]+ ms\)$'
SKIPPED_TEST='^\[  SKIPPED \] [^ ]+\.[^ ,]+(, where .*)? \([0-9]+ ms\)$'
REPORT='ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:'
cd "$BUILD_DIR"
here=$PWD
set +e
: >"$LOG"
failures=()
if (( ${#PROGRAMS[@]} )); then
  rc=0
  # Each program runs as the test command runs its tests: in their folder,
  # with their environment (a screen of their own size, a scale), once for
  # each distinct environment CTest gives them.
  # CTest's list is read once for every program named.
  ctest --show-only=json-v1 >"$LOG.tests.json"
  (IFS=';'; cmake -DTESTS="$LOG.tests.json" -DPROGRAMS="${PROGRAMS[*]}" -DOUT="$LOG.runs" -P "$ROOT/scripts/testruns.cmake")
  rm -f "$LOG.tests.json"
  for program in "${PROGRAMS[@]}"; do
    path=$(find tests -type f -name "$program" -perm -u+x | head -1)
    runs="$LOG.runs.$program"
    if [[ -z "$path" || ! -s "$runs" ]]; then
      rc=1
      failures+=("$program: no such test program")
      continue
    fi
    while IFS=$'\x1f' read -r -u 3 -a run; do
      folder=${run[0]} gtest=${run[1]} filter=${run[2]:-}
      environment=() arguments=()
      for field in "${run[@]:3}"; do
        case "$field" in
          ENV=*) environment+=("${field#ENV=}") ;;
          ARG=*) arguments+=("${field#ARG=}") ;;
        esac
      done
      if [[ -n "$filter" ]]; then environment+=("GTEST_FILTER=$filter"); fi
      label="$program${environment[*]:+ (${environment[*]})}"
      shards=$(( gtest == 1 ? JOBS : 1 ))
      pids=()
      for ((shard = 0; shard < shards; shard++)); do
        (cd "${folder:-.}" && env GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard "${environment[@]}" \
          "$here/$path" "${arguments[@]}") >"$LOG.shard.$shard" 2>&1 &
        pids+=($!)
      done
      for ((shard = 0; shard < shards; shard++)); do
        wait "${pids[$shard]}" || { rc=1; echo "$label shard $shard failed"; }
        echo "=== $label, shard $shard" >>"$LOG"
        cat "$LOG.shard.$shard" >>"$LOG"
        while IFS= read -r line; do failures+=("$label: $line"); done < <(grep -E "$FAILED_TEST" "$LOG.shard.$shard")
        rm -f "$LOG.shard.$shard"
      done
    done 3<"$runs"
  done
  rm -f "$LOG.runs".*
  tests=$(grep -cE "^\[       OK \]" "$LOG" || true)
  skipped=$(grep -cE "$SKIPPED_TEST" "$LOG" || true)
  summary="${PROGRAMS[*]}: $tests tests passed, ${#failures[@]} failed, $skipped skipped"
else
  ctest --output-on-failure -j "$JOBS" --output-log "$LOG"
  rc=$?
  # CTest's own list of the tests that failed, each on a line of its own.
  while IFS= read -r line; do failures+=("$line"); done < <(sed -n '/^The following tests FAILED:/,/^Errors while running/p' "$LOG" |
    grep -E '^[[:space:]]+[0-9]+ - ' | sed -E 's/^[[:space:]]+//')
  summary="ctest exit $rc, ${#failures[@]} failed"
fi
set -e
cat "$REPORTS"/* >>"$LOG" 2>/dev/null || true
reports=$(grep -cE "$REPORT" "$LOG" || true)
# CI keeps only what is printed: name each failed or skipped test and each report's first lines.
if (( ${#failures[@]} )); then printf 'failed: %s\n' "${failures[@]}"; fi
grep -E "$SKIPPED_TEST" "$LOG" || true
grep -A8 -E ": Failure$" "$LOG" | head -80 || true
grep -A12 -E "$REPORT" "$LOG" | head -80 || true
grep -E "^SUMMARY: " "$LOG" || true
echo "sanitize: $summary, $reports sanitizer reports (log: $LOG)"
(( rc == 0 && reports == 0 ))
