#!/usr/bin/env bash
# The start's cost with many circuit folders: a demo simulation (tavrin-demo-sim)
# with 1,000 extra, empty circuit folders, started by the start probe (exec to
# the first paint) from the files and settings a first run left. Prints the
# start's system calls (strace -c -f), the folders the sweep listed, every
# folder listing of the start (a case-insensitive name lookup lists a folder
# when the name is not there as written) and those of circuits' folders,
# and the instructions of the draft sweep (callgrind: the calls into
# files::RemoveStaleDrafts and settingsstore::RemoveStaleDrafts, and a listing
# of Tracks made for the sweep). Needs strace and valgrind.
# Usage: bench/startsweep.sh [BUILD_DIR]   (default build/, made by scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"
probe="$BUILD_DIR/bench/tavrin_start_probe"
maker="$BUILD_DIR/tools/tavrin-demo-sim"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
"$maker" "$root/prefix" >/dev/null
sim=$(dirname "$(find "$root/prefix/" -name orvo_ai.ini | head -1)")
tracks=$(find "$sim" -maxdepth 1 -iname tracks)
for i in $(seq -w 1 1000); do mkdir "$tracks/Extra$i"; done
export WINEPREFIX="$root/prefix" XDG_CONFIG_HOME="$root/config" QT_QPA_PLATFORM=offscreen
mkdir -p "$root/config"
"$probe" >/dev/null 2>&1  # the first run
cp -a "$root/prefix" "$root/prefix-left"
cp -a "$root/config" "$root/config-left"
restore() {
  rm -rf "$root/prefix" "$root/config"
  cp -a "$root/prefix-left" "$root/prefix"
  cp -a "$root/config-left" "$root/config"
}
restore
strace -c -f -o "$root/counts" "$probe" >/dev/null 2>&1
# Threads' waits and the font set-up vary from run to run; the calls a listing
# of a folder makes (openat, getdents64, newfstatat, close) are the sweep's.
echo "system calls of the start: $(awk '/ total$/ {print $(NF-2)}' "$root/counts");" \
  "openat, getdents64, newfstatat and close: $(awk '/ (openat|getdents64|newfstatat|close)$/ {n+=$4} END {print n}' "$root/counts")"
restore
strace -f -e trace=openat -o "$root/opens" "$probe" >/dev/null 2>&1
# The sweep opens its folders itself (no O_NONBLOCK, as opendir has).
echo "folders the sweep listed: $(grep 'O_DIRECTORY' "$root/opens" | grep -vc 'O_NONBLOCK\|O_TMPFILE')," \
  "listings of Tracks: $(grep -c '/Tracks", .*O_DIRECTORY' "$root/opens")," \
  "every folder listing of the start (the name lookups' too): $(grep 'O_DIRECTORY' "$root/opens" | grep -vc 'O_TMPFILE')," \
  "of them in a circuit's folder: $(grep 'O_DIRECTORY' "$root/opens" | grep -v 'O_TMPFILE' | grep -c '/Tracks/[^/"]*", ')"
restore
valgrind --tool=callgrind --callgrind-out-file="$root/cg" "$probe" >/dev/null 2>&1
echo "instructions of the start and of the sweep's calls (callers of the sweep, inclusive):"
callgrind_annotate --inclusive=yes --threshold=100 "$root/cg" 2>/dev/null | grep 'PROGRAM TOTALS'
# Each block: a sweep function's callers with the instructions of their calls, then its total.
callgrind_annotate --tree=caller --inclusive=yes --threshold=100 "$root/cg" >"$root/tree" 2>/dev/null
python3 - "$root/tree" <<'PY'
import re, sys
for block in re.split(r"\n\s*\n", open(sys.argv[1]).read()):
    lines = block.strip("\n").splitlines()
    if lines and re.search(r"\*  \S*:(platform::files::RemoveStaleDrafts\(|platform::settingsstore::RemoveStaleDrafts\(|tavrin::tracks::TrackFolders\(\) ).*\[", lines[-1]):
        print("\n".join(re.sub(r" \[[^]]*\]$", "", re.sub(r"\S*/src/", "", l)) for l in lines) + "\n")
PY
