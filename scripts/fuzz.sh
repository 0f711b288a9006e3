#!/usr/bin/env bash
# Builds the INI fuzzer with clang (libFuzzer, AddressSanitizer, UBSan over all
# of our code) into build-fuzz/ and runs it for FUZZ_SECONDS (default 60) on a
# scratch copy of tests/fuzz/corpus. Exits non-zero on a crash, a failed check
# or any sanitizer report; the scratch folder is then kept for the reproducer.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
FUZZ_SECONDS="${FUZZ_SECONDS:-60}"
BUILD_DIR="$ROOT/build-fuzz"

bash scripts/setup.sh --fuzz

SAN="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B "$BUILD_DIR" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$SAN" \
  -DTAVRIN_FUZZ=ON -DTAVRIN_BUILD_TESTS=OFF -DTAVRIN_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" --target ini_fuzz -j "$(nproc)"

# Every input writes files twice: tmpfs, when there is one, keeps that fast.
SCRATCH_ROOT="${FUZZ_SCRATCH_ROOT:-$( [[ -d /dev/shm && -w /dev/shm ]] && echo /dev/shm || echo "${TMPDIR:-/tmp}")}"
SCRATCH="$(mktemp -d "$SCRATCH_ROOT/tavrin-fuzz.XXXXXX")"
mkdir -p "$SCRATCH/corpus" "$SCRATCH/tmp" "$SCRATCH/artifacts"
cp tests/fuzz/corpus/* "$SCRATCH/corpus/"

echo "Fuzzing ini_fuzz for ${FUZZ_SECONDS}s in $SCRATCH"
set +e
TMPDIR="$SCRATCH/tmp" \
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  "$BUILD_DIR/tests/fuzz/ini_fuzz" "$SCRATCH/corpus" \
    -max_total_time="$FUZZ_SECONDS" -max_len=4096 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$SCRATCH/artifacts/" 2>&1 | tee "$SCRATCH/fuzz.log"
rc=${PIPESTATUS[0]}
set -e

if (( rc != 0 )) || grep -qE "ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|ini_fuzz: check failed" "$SCRATCH/fuzz.log"; then
  echo "ini_fuzz FAILED (exit $rc); log and reproducer kept in $SCRATCH" >&2
  ls -l "$SCRATCH/artifacts" >&2 || true
  exit 1
fi
echo "ini_fuzz: no failure in ${FUZZ_SECONDS}s ($(ls "$SCRATCH/corpus" | wc -l) corpus entries)"
rm -rf "$SCRATCH"
