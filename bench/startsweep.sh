#!/usr/bin/env bash
# The start's cost with many circuit folders: a demo simulation (tavrin-demo-sim)
# with 1,000 extra, empty circuit folders, started by the start probe (exec to
# the first paint) from the files and settings a first run left. Prints the
# start's system calls (strace -c -f), the folders it listed more than once,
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
echo "system calls of the start: $(awk '/ total$/ {print $(NF-2)}' "$root/counts")"
restore
strace -f -e trace=openat -o "$root/opens" "$probe" >/dev/null 2>&1
echo "folders listed more than once (listings, folder):"
grep -o 'openat([^"]*"[^"]*", [^)]*O_DIRECTORY' "$root/opens" | sed 's/^[^"]*"\([^"]*\)".*/\1/' |
  sed "s|^$root/||" | sort | uniq -c | awk '$1 > 1' | sort -rn | head -5
restore
valgrind --tool=callgrind --callgrind-out-file="$root/cg" "$probe" >/dev/null 2>&1
echo "instructions of the start and of the sweep's calls (callers of the sweep, inclusive):"
callgrind_annotate --inclusive=yes --threshold=100 "$root/cg" 2>/dev/null | grep -m1 'PROGRAM TOTALS'
callgrind_annotate --tree=caller --inclusive=yes --threshold=100 "$root/cg" 2>/dev/null |
  grep -E '^ *[0-9,]+ .*(\*  .*(files::RemoveStaleDrafts|settingsstore::RemoveStaleDrafts|tracks::TrackFolders\(\))|<  )' |
  grep -B100 -E '\*  ' | grep -E 'RemoveStaleDrafts|TrackFolders|frmAI::Load|tavrin::Main|WorkingCopyIn|RemakeTrack' |
  sed -E 's/ \[[^]]*\]$//; s|/[^ ]*/src/||'
