#!/usr/bin/env bash
# Builds every fuzz target (tests/fuzz/*_fuzz.cpp) with clang (libFuzzer,
# AddressSanitizer, UBSan over all of our code) into build-fuzz/ and runs each
# for FUZZ_SECONDS (default 60) on a scratch copy of its seeds
# (tests/fuzz/corpus/<name>/). FUZZ_TARGETS="ini numbers" picks some;
# FUZZ_PARALLEL runs that many targets at once (default 1); TAVRIN_JOBS limits
# the build. Prints runs, coverage and corpus size per target and exits
# non-zero on any crash, failed check or sanitizer report; the scratch folder
# of a failed target is kept for the reproducer.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
FUZZ_SECONDS="${FUZZ_SECONDS:-60}"
FUZZ_PARALLEL="${FUZZ_PARALLEL:-1}"
JOBS="${TAVRIN_JOBS:-$(nproc)}"
BUILD_DIR="$ROOT/build-fuzz"

if [[ -n "${FUZZ_TARGETS:-}" ]]; then
  read -r -a TARGETS <<<"$FUZZ_TARGETS"
else
  TARGETS=()
  for f in tests/fuzz/*_fuzz.cpp; do TARGETS+=("$(basename "$f" _fuzz.cpp)"); done
fi

bash scripts/setup.sh --fuzz

SAN="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B "$BUILD_DIR" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$SAN" \
  -DTAVRIN_FUZZ=ON -DTAVRIN_BUILD_TESTS=OFF -DTAVRIN_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target "${TARGETS[@]/%/_fuzz}"

# Every input of some targets writes files: tmpfs, when there is one, keeps that fast.
SCRATCH_ROOT="${FUZZ_SCRATCH_ROOT:-$( [[ -d /dev/shm && -w /dev/shm ]] && echo /dev/shm || echo "${TMPDIR:-/tmp}")}"
RESULTS="$(mktemp -d "$SCRATCH_ROOT/tavrin-fuzz-results.XXXXXX")"

run_target() {
  local name="$1" scratch
  scratch="$(mktemp -d "$SCRATCH_ROOT/tavrin-fuzz-$name.XXXXXX")"
  mkdir -p "$scratch/corpus" "$scratch/tmp" "$scratch/artifacts"
  cp "tests/fuzz/corpus/$name/"* "$scratch/corpus/"
  local rc=0
  # Every target's input takes a few seconds at most under the sanitizers
  # (the web target's page is at most 16 KB, its pictures of one input
  # decoded once): past 30 s, an input hangs.
  local timeout=30
  TMPDIR="$scratch/tmp" QT_QPA_PLATFORM=offscreen \
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1" \
  LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "$BUILD_DIR/tests/fuzz/${name}_fuzz" "$scratch/corpus" \
      -max_total_time="$FUZZ_SECONDS" -max_len=8192 -timeout="$timeout" -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="$scratch/artifacts/" >"$scratch/fuzz.log" 2>&1 || rc=$?
  local runs cov corpus
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/fuzz.log" | tail -1)
  cov=$(grep -oE "cov: [0-9]+ ft: [0-9]+" "$scratch/fuzz.log" | tail -1)
  corpus=$(ls "$scratch/corpus" | wc -l)
  if (( rc != 0 )) || grep -qE "ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|check failed" "$scratch/fuzz.log"; then
    echo "$name FAILED (exit $rc) after ${runs:-?} runs; log and reproducer kept in $scratch" >"$RESULTS/$name"
    ls "$scratch/artifacts" >>"$RESULTS/$name" || true
  else
    echo "$name: ${FUZZ_SECONDS} s, ${runs:-?} runs, ${cov:-cov: ?}, corpus $corpus entries" >"$RESULTS/$name"
    rm -rf "$scratch"
  fi
}

echo "Fuzzing ${TARGETS[*]} for ${FUZZ_SECONDS}s each, $FUZZ_PARALLEL at a time"
running=0
for name in "${TARGETS[@]}"; do
  run_target "$name" &
  if (( ++running >= FUZZ_PARALLEL )); then wait -n || true; running=$((running - 1)); fi
done
wait

failed=0
for name in "${TARGETS[@]}"; do
  cat "$RESULTS/$name"
  grep -q FAILED "$RESULTS/$name" && failed=1
done
rm -rf "$RESULTS"
exit "$failed"
